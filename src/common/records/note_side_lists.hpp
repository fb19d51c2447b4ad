// Side lists of the per-note store: forced beams, chord notes, clef entries, dot shifts, user spaces and shifts.
#pragma once

#include <cstdint>
#include <string>

#include "common/capacities.hpp"
#include "common/table.hpp"

namespace zvk {

// Forced beams of each voice in the block.
struct Comfb {
    Table<int, 1, kMaxStaves, "nfbeam"> nfbeam;
    Table2<float, 1, kMaxStaves, 1, kForcedBeams, "tfbbeg"> tfbbeg;  // start, 64ths from the block start
    Table2<float, 1, kMaxStaves, 1, kForcedBeams, "tfbend"> tfbend;  // time after its last note
    // Direction letter: "u" up, "l" down, "f" flipped, "x" free.
    Table2<char, 1, kMaxStaves, 1, kForcedBeams, "fbdirq"> fbdirq = freeDirections();
    float tfbper = 0.0f;   // period of repeated forced beams
    int ifbrep = 0;        // 1 while repeated forced beams are active
    float tfbrep0 = 0.0f;  // start of the first repeated forced beam
    int ifbcur = 0;        // forced beam the bar layout is recording (0: automatic beams)

    static constexpr Table2<char, 1, kMaxStaves, 1, kForcedBeams, "fbdirq"> freeDirections() {
        Table2<char, 1, kMaxStaves, 1, kForcedBeams, "fbdirq"> t;
        t.fill('x');
        return t;
    }
};

// Chord notes of the block, in input order.
struct Comtrill {
    int ncrdnote = 0;
    Table<std::int32_t, 1, kChordNotes, "icrdword"> icrdword;  // the chord note
    Table<std::int32_t, 1, kChordNotes, "icrdsh"> icrdsh;      // its shifts and accidental rank
    Table<std::int32_t, 1, kChordNotes, "icrdornw"> icrdornw;  // its ornaments
    int levcrdmin = 0;  // lowest level of the chord being read
    int levcrdmax = 0;  // highest level of the chord being read
    int icrdfirst = 0;  // first chord note of the chord being written
    int icrdlast = 0;   // last chord note of the chord being written
    // Trills drawn with an extension line.
    int ntrilblk = 0;
    Table<int, 1, kTrillRecords, "ivxtrill"> ivxtrill;  // voice
    Table<int, 1, kTrillRecords, "iptrl"> iptrl;        // note
    Table<float, 1, kTrillRecords, "trlen"> trlen;      // length of the extension line
    // Ornaments typed with a shift.
    int nornsh = 0;
    Table<std::int32_t, 1, kOrnamentShifts, "iornsh"> iornsh;  // note, voice, level, kind, shift
    Table<float, 1, kOrnamentShifts, "ornshx"> ornshx;         // horizontal shift
};

// Clef entries of each staff in the block, and the user dot shifts of each voice.
struct Comcc {
    Table<int, 1, kMaxStaves, "nclefch"> nclefch = Table<int, 1, kMaxStaves, "nclefch">::filled(1);
    Table2<float, 1, kMaxStaves, 1, kClefEntries, "tclefch"> tclefch;  // time of entry j, 64ths
    Table2<int, 1, kMaxStaves, 1, kClefEntries, "levmidch"> levmidch;  // middle-line level of entry j
    Table<int, 1, kMaxStaves, "ndotsh"> ndotsh;                         // dot shifts stored
    Table2<float, 1, kMaxStaves, 1, kUserShifts, "dotshv"> dotshv;      // vertical dot shift, levels
    Table2<float, 1, kMaxStaves, 1, kUserShifts, "dotshh"> dotshh;      // horizontal dot shift
};

// User spaces and shifts of the block.
struct Comudsp {
    Table<float, 1, kUserSpaces, "usrsp"> usrsp;    // user space j, points
    Table<float, 1, kUserSpaces, "tusrsp"> tusrsp;  // time of the note it precedes, 64ths
    int nusrsp = 0;
    Table2<float, 1, kMaxStaves, 1, kUserShifts, "usrsh"> usrsh;  // shift values per voice, points
    Table<int, 1, kMaxStaves, "kusrsh"> kusrsh;                   // entries of usrsh per voice
};

// Breath marks and caesuras of the block.
struct Comcb {
    int ncbmark = 0;
    Table<std::int32_t, 1, kBreathMarks, "icbmark"> icbmark;  // voice, note, offsets, kind
};

// Grace-note groups of the block (and other per-block texts).
struct Comgrace {
    int ngrgrp = 0;
    Table<int, 1, kGraceGroups, "ivxgr"> ivxgr;        // voice
    Table<int, 1, kGraceGroups, "ipgr"> ipgr;          // main note
    Table<int, 1, kGraceGroups, "ngrnote"> ngrnote;    // grace notes in the group
    Table<int, 1, kGraceGroups, "igr1"> igr1;          // its first grace note
    Table<int, 1, kGraceGroups, "multgr"> multgr;      // beam multiplicity
    Table<int, 1, kGraceGroups, "iupgr"> iupgr;        // 1 stems up, 0 down
    Table<int, 1, kGraceGroups, "islurgr"> islurgr;    // 1: slurred to the main note
    Table<int, 1, kGraceGroups, "islashgr"> islashgr;  // 1: slashed
    Table<float, 1, kGraceGroups, "xspgr"> xspgr;      // extra space before it, note-head widths
    float xaftgr = 0.0f;  // room taken by the beamed after-grace group being written, points
    Table<int, 1, kGraceNotes, "levgr"> levgr;         // level of grace note i
    Table<int, 1, kGraceNotes, "naccgr"> naccgr;       // its accidental: 1 flat, 2 sharp, 3 natural, +4 double
    int lsegno = 0;  // height typed after a segno
    float xmbr = 0.0f;  // extra space of a multibar rest that opens the piece
    int nvolta = 0;     // volta texts stored in this block
    Table<std::string, 1, kVoltaTexts, "voltaq"> voltaq =
        Table<std::string, 1, kVoltaTexts, "voltaq">::filled(std::string(kVoltaColumns, ' '));
    // Time offset of figure n of line k from its note, 64ths (floating figures).
    Table2<int, 1, kFigureLines, 1, kFiguresPerLine, "ifigdt"> ifigdt;
    // Literal TeX strings kept for the notes of the block: voice, the note
    // they precede, length and text.
    int nlitstr = 0;
    Table<int, 1, kLiteralStrings, "ivxlitstr"> ivxlitstr;
    Table<int, 1, kLiteralStrings, "iplitstr"> iplitstr;
    Table<int, 1, kLiteralStrings, "lenlit"> lenlit;
    Table<std::string, 1, kLiteralStrings, "littextq"> littextq =
        Table<std::string, 1, kLiteralStrings, "littextq">::filled(std::string(kLiteralColumns, ' '));
};

// Figured bass of the block: figure line 1 is voice 1's, line 2 the other figure voice's.
struct Comfig {
    Table2<int, 1, kFigureLines, 1, kFiguresPerLine, "itfigtm"> itfigtm;  // time of figure n, 64ths
    Table2<std::string, 1, kFigureLines, 1, kFiguresPerLine, "figtextq"> figtextq = blankTexts();
    Table2<int, 1, kFigureLines, 1, kFiguresPerLine, "ifigup"> ifigup;    // vertical offset
    Table<int, 1, kFigureLines, "nfig"> nfig;                              // figures stored per line
    Table<int, 1, kMaxStaves, "ifullsz"> ifullsz = Table<int, 1, kMaxStaves, "ifullsz">::filled(1);
    int ivxfigb = 0;  // the one voice other than voice 1 with figures (0: none yet)

    static Table2<std::string, 1, kFigureLines, 1, kFiguresPerLine, "figtextq"> blankTexts() {
        Table2<std::string, 1, kFigureLines, 1, kFiguresPerLine, "figtextq"> t;
        t.fill(std::string(kFigureText, ' '));
        return t;
    }
};

// Arpeggios typed with a shift to the left.
struct Comarpshift {
    int narpsh = 0;
    Table<int, 1, kArpeggioShifts, "ivxarpsh"> ivxarpsh;  // voice
    Table<int, 1, kArpeggioShifts, "iparpsh"> iparpsh;    // note (the main note of a chord)
    Table<float, 1, kArpeggioShifts, "xarpsh"> xarpsh;    // shift, note-head widths
};

inline constinit Comfb comfb;
inline constinit Comtrill comtrill;
inline constinit Comcc comcc;
inline constinit Comudsp comudsp;
inline constinit Comcb comcb;
inline Comgrace comgrace;
inline Comfig comfig;
inline constinit Comarpshift comarpshift;

}  // namespace zvk
