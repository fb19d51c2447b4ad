// Named fields of the packed per-note, chord-note and side-list words, with their accessors; both passes use them.
#pragma once

#include <cstdint>

#include "driver/bit_fields.hpp"

namespace zvk {

// A field of a packed word: its width in bits, its lowest bit, and the bias
// added to a signed quantity so that the stored value is never negative.
struct BitField {
    int width;
    int shift;
    int bias = 0;
};

// Stored value of the field, and storing one (through igetbits and setbits).
inline int getField(std::int32_t word, BitField f) { return igetbits(word, f.width, f.shift); }
inline void setField(std::int32_t& word, BitField f, int stored) { setbits(word, f.width, f.shift, stored); }
// The quantity with its bias removed, and storing a quantity with its bias added.
inline int fieldValue(std::int32_t word, BitField f) { return getField(word, f) - f.bias; }
inline void storeValue(std::int32_t& word, BitField f, int value) { setField(word, f, value + f.bias); }
// Single-bit flags.
inline bool flagOn(std::int32_t word, BitField f) { return getField(word, f) != 0; }
inline void setFlag(std::int32_t& word, BitField f) { setField(word, f, 1); }
inline void clearFlag(std::int32_t& word, BitField f) { setField(word, f, 0); }

// Stored code of a horizontal accidental shift h in note-head widths:
// the nearest integer of 20 x (h + 5.35). The code 0 means "no shift", so a
// shift that rounds to it is stored as 1, the smallest shift.
int accShiftCode(float h);

namespace field {

// mbeamst
inline constexpr BitField mult8{4, 0, 8};       // beam multiplicity
inline constexpr BitField ltslope{1, 4};        // xtuplet slope change given
inline constexpr BitField itslope{5, 5, 16};    // that slope change
inline constexpr BitField lstemlen{1, 27};      // user stem length given
inline constexpr BitField istemlen{3, 28};      // stem length code

// iposbm
inline constexpr BitField jposnt{8, 0};         // entry in the bar's note list
inline constexpr BitField lheadlu{1, 8};        // option "e" typed
inline constexpr BitField lheadru{1, 9};        // option "r" typed
inline constexpr BitField lchord{1, 10};        // the note has chord notes
inline constexpr BitField ibmhgt30{6, 11, 30};  // forced beam height change (0: none)
inline constexpr BitField ibmslp30{6, 17, 30};  // forced beam slope change (0: none)
inline constexpr BitField islotgr{4, 23};       // slur slot before a grace group
inline constexpr BitField lkeychg{1, 28};       // key change before this note
inline constexpr BitField laftgra{1, 29};       // after-grace group "A"
inline constexpr BitField lbminfb{1, 30};       // inside a forced beam
inline constexpr BitField laftgrw{1, 31};       // after-grace group "W"

// iaccflg
inline constexpr BitField iaccnt{3, 0};         // accidental: 1 flat, 2 sharp, 3 natural, +4 double
inline constexpr BitField lbigacc{1, 3};        // big accidental
inline constexpr BitField iaccdy32{6, 4, 32};   // vertical accidental shift, levels
inline constexpr BitField iaccdx{7, 10};        // horizontal accidental shift code (accShiftCode; 0: none)
inline constexpr BitField lacchid{1, 17};       // accidental hidden
inline constexpr BitField ltupdbl{1, 18};       // doubled xtuplet note
inline constexpr BitField ltupdblf{1, 19};      // the doubling was typed "F"
inline constexpr BitField lbmcontm{1, 20};      // beam broken after this note
inline constexpr BitField lbmcontn{1, 21};      // next beam starts at the broken beam's height
inline constexpr BitField ntupnum{5, 22};       // xtuplet number to print (0: its notes)
inline constexpr BitField ltupdot{1, 27};       // dotted xtuplet note
inline constexpr BitField laccao{1, 28};        // chord accidentals in input order
inline constexpr BitField lacca{1, 29};         // user accidental shift added to the automatic one
inline constexpr BitField lheadrx{1, 30};       // main note's head moved right in a chord
inline constexpr BitField lheadlx{1, 31};       // main note's head moved left in a chord

// marknote
inline constexpr BitField lslurnt{1, 0};        // a slur or tie symbol belongs to this note
inline constexpr BitField ltienote{1, 1};       // it was a tie
inline constexpr BitField lbmhoriz{1, 2};       // horizontal forced beam
inline constexpr BitField lddot{1, 3};          // double dot
inline constexpr BitField lgrace{1, 4};         // a grace group belongs to this note
inline constexpr BitField lrepl{1, 5};          // left repeat
inline constexpr BitField lrepr{1, 6};          // right repeat
inline constexpr BitField lvoltab{1, 7};        // a volta starts here
inline constexpr BitField ldblbar{1, 8};        // double bar
inline constexpr BitField lvoltae{1, 9};        // a volta ends here
inline constexpr BitField lvoltcl{1, 10};       // the ending volta is closed
inline constexpr BitField lclefch{1, 11};       // clef change before this note
inline constexpr BitField iclefnew{3, 12};      // number of the new clef
inline constexpr BitField lcleftm{1, 15};       // a clef change falls at this note's start
inline constexpr BitField llitex{1, 16};        // literal TeX attached
inline constexpr BitField lstemup{1, 17};       // forced stem is up
inline constexpr BitField lnobeam{1, 18};       // not beamed automatically
inline constexpr BitField lbarrest{1, 19};      // full-bar rest
inline constexpr BitField lbmbreak{1, 20};      // beam broken and restarted after this note
inline constexpr BitField lbmmult{1, 21};       // forced beam multiplicity given
inline constexpr BitField ibmmult{3, 22};       // that multiplicity
inline constexpr BitField lrepb{1, 25};         // bar-line symbol "R" with "b"
inline constexpr BitField lrepdd{1, 26};        // final double bar
inline constexpr BitField nbmxtra{2, 27};       // extra beam levels at the beam's start
inline constexpr BitField lblank{1, 29};        // blank rest
inline constexpr BitField lstemfix{1, 30};      // stem direction forced
inline constexpr BitField ltupoff{1, 31};       // xtuplet number not printed

// irestflg
inline constexpr BitField lrest{1, 0};          // the note is a rest
inline constexpr BitField ltupdy{1, 1};         // vertical shift of the xtuplet number given
inline constexpr BitField itupdy16{5, 2, 16};   // that shift, levels
inline constexpr BitField ltupdx{1, 7};         // horizontal shift of the xtuplet number given
inline constexpr BitField itupdx16{5, 9, 16};   // that shift, tenths of a note-head width
inline constexpr BitField ltupflip{1, 14};      // xtuplet bracket and number flipped
inline constexpr BitField lshft1{1, 15};        // single-note user shift
inline constexpr BitField lshftbeg{1, 16};      // a user group shift starts here
inline constexpr BitField lshftend{1, 17};      // a user group shift ends here
inline constexpr BitField lbarsp{1, 18};        // user space moved to the bar line after this note
inline constexpr BitField ldotsh{1, 19};        // user dot shift given
inline constexpr BitField lheadr{1, 20};        // a head of this chord shifted right
inline constexpr BitField lspc21{1, 21};        // space before the note (nothing sets it)
inline constexpr BitField ljumpend{1, 23};      // forced beam closed with "]j"
inline constexpr BitField ljumpbeg{1, 24};      // a beam continuing a jump beam starts here
inline constexpr BitField lnocentr{1, 25};      // full-bar rest not centred
inline constexpr BitField ldynam{1, 26};        // a dynamic mark belongs to this note
inline constexpr BitField lheadl{1, 27};        // a head of this chord shifted left
inline constexpr BitField ltupbeg{1, 28};       // an xtuplet starts here
inline constexpr BitField ljumpsp{1, 29};       // space needed for a jump beam
inline constexpr BitField ljmpnext{1, 30};      // after a "]" that closed a jump beam
inline constexpr BitField lcaut{1, 31};         // cautionary accidental

// iornflg
inline constexpr BitField iornset{22, 0};       // one bit per ornament kind
inline constexpr BitField lornbeam{1, 22};      // ornament height fixed against the beam
inline constexpr BitField lornany{1, 23};       // an ornament or dynamic mark is attached
inline constexpr BitField lgrslur{1, 24};       // slur to the after-grace group
inline constexpr BitField lornshft{1, 25};      // an ornament shift was typed
inline constexpr BitField lspcbef{1, 26};       // a user space goes before this note
inline constexpr BitField larpegg{1, 27};       // arpeggio on a single note
inline constexpr BitField lbreath{1, 28};       // breath mark or caesura
inline constexpr BitField lrepz{1, 29};         // "Rz" typed
inline constexpr BitField lrestbk{1, 30};       // rest placement from the preceding note
inline constexpr BitField lcautorn{1, 31};      // cautionary accidental: wider room

// icrdword
inline constexpr BitField crdip{8, 0};          // main note's index
inline constexpr BitField crdivx{4, 8};         // main note's voice
inline constexpr BitField crdlev{7, 12};        // level of the chord note
inline constexpr BitField crdhasac{1, 19};      // an accidental was typed
inline constexpr BitField crdaccode{3, 20};     // 1 flat, 2 sharp, 3 natural, +4 double
inline constexpr BitField crdleft{1, 23};       // head shifted left
inline constexpr BitField crdright{1, 24};      // head shifted right
inline constexpr BitField crdarp{1, 25};        // arpeggio
inline constexpr BitField crdhasdot{1, 26};     // user dot shift given
inline constexpr BitField crdnoprt{1, 27};      // accidental not printed
inline constexpr BitField crdaccadd{1, 29};     // user accidental shift added to the automatic one
inline constexpr BitField crdcaut{1, 31};       // cautionary accidental

// icrdsh
inline constexpr BitField crddotdy{7, 0, 64};   // vertical dot shift, tenths
inline constexpr BitField crddotdx{7, 7, 64};   // horizontal dot shift, tenths (64: none)
inline constexpr BitField crdaccdy{6, 14, 32};  // vertical accidental shift, levels
inline constexpr BitField crdaccdx{7, 20};      // horizontal accidental shift code (accShiftCode; 0: none)
inline constexpr BitField crdaccrk{3, 27};      // rank of its accidental from the top

// islrec1: the note, start or end, staff and line, id, side and slot of a slur or tie
inline constexpr BitField islip{8, 3};          // note index (0 once the start is written)
inline constexpr BitField lslstart{1, 11};      // the record starts a slur or tie
inline constexpr BitField islkv{1, 12};         // line of the staff minus 1
inline constexpr BitField islstaff{5, 13};      // staff
inline constexpr BitField islid{7, 19};         // id: 1 plain tie, 32 no id, else the id character's code
inline constexpr BitField lslside{1, 26};       // a side was given
inline constexpr BitField lslup{1, 27};         // the side is up
inline constexpr BitField islslot{4, 28};       // slot taken when the start was written

// islrec2: chord note, shape flags, offsets, level and PostScript adjustments
inline constexpr BitField lslcrd{1, 0};         // the level belongs to a chord note
inline constexpr BitField islcrdsh{2, 1};       // that chord note's head shift: 1 left, 2 right
inline constexpr BitField lsltie{1, 3};         // tie shape
inline constexpr BitField lsldot{1, 4};         // dotted
inline constexpr BitField isldy32{6, 6, 32};    // vertical offset, levels
inline constexpr BitField isldx64{7, 12, 64};   // horizontal offset, tenths of a note-head width
inline constexpr BitField isllev{7, 19};        // level of the note or chord note
inline constexpr BitField lpsadjs{1, 26};       // PostScript "p+s"
inline constexpr BitField lpsnoadjs{1, 27};     // PostScript "p-s"
inline constexpr BitField lpsadjt{1, 28};       // PostScript "p+t"
inline constexpr BitField lpsnoadjt{1, 29};     // PostScript "p-t"

// islrec3: shape
inline constexpr BitField lslshape{1, 0};       // a shape is given
inline constexpr BitField lslcolon{1, 1};       // the third number had ":" and two digits
inline constexpr BitField islcurv{6, 2, 32};    // curvature or shape code
inline constexpr BitField islmid1{3, 8};        // first digit after the ":"
inline constexpr BitField islmid2{3, 11};       // second digit after the ":"
inline constexpr BitField islstlev{8, 14};      // PostScript: level written at the start
inline constexpr BitField islstncm{8, 22};      // PostScript: middle line of the clef at the start

// islrec4: PostScript adjustments of a slur broken at a system's end
inline constexpr BitField islsv1{6, 0, 32};     // first "s": vertical, levels
inline constexpr BitField islsh1{7, 6, 64};     // first "s": horizontal, tenths
inline constexpr BitField islsv2{6, 16, 32};    // later "s": vertical
inline constexpr BitField islsh2{7, 22, 64};    // later "s": horizontal

// iornsh: a shifted ornament
inline constexpr BitField orsip{8, 0};          // note
inline constexpr BitField orsivx{4, 8};         // voice
inline constexpr BitField orslev{7, 12};        // level of the note or chord note
inline constexpr BitField orskind{6, 19};       // ornament kind
inline constexpr BitField orsdy{6, 25, 32};     // vertical shift
inline constexpr BitField orshasdx{1, 31};      // a horizontal shift was given

// icbmark: a breath mark or caesura
inline constexpr BitField cbivx{4, 0};          // voice
inline constexpr BitField cbip{8, 4};           // note
inline constexpr BitField cbdy{6, 13};          // vertical offset + 32 (0: none given)
inline constexpr BitField cbdx{8, 19};          // ten times the horizontal offset + 128 (0: none given)
inline constexpr BitField cbbreath{1, 27};      // 1 breath mark, 0 caesura

}  // namespace field

// Rest codes in levnote.
inline constexpr int kRestFirstLine = 0;        // default place, first line of a staff
inline constexpr int kRestSecondLine = 2;       // default place, second line
inline constexpr int kRestBesideSecond = -4;    // first-line default once the staff has a second line
inline constexpr int kRestShifted = 100;        // 100 + n, 100 - n: typed with "+n" or "-n"

}  // namespace zvk
