// The note writing sequence: every piece of one note or rest of a voice, in the order MusiXTeX needs them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "attachments/chords.hpp"
#include "attachments/dynamics.hpp"
#include "attachments/grace.hpp"
#include "attachments/marks.hpp"
#include "attachments/ornaments.hpp"
#include "attachments/slurs.hpp"
#include "barwriter/bar_call.hpp"
#include "barwriter/beam_writers.hpp"
#include "barwriter/notes_rests.hpp"
#include "barwriter/tex_line.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/bar_layout.hpp"
#include "common/records/bar_requests.hpp"
#include "common/records/bar_writer_state.hpp"
#include "common/records/beam_state.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/score_layout.hpp"
#include "common/records/system_sums.hpp"
#include "common/spacing_function.hpp"
#include "common/stop.hpp"
#include "common/tex_body.hpp"
#include "midi/midi_events.hpp"
#include "pass2/meter_clef_macros.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

constexpr BitField kOrnSegno{1, 4};
constexpr BitField kOrnParen{1, 13};
constexpr BitField kOrnFermata1{1, 10};
constexpr BitField kOrnFermata2{1, 14};
constexpr BitField kOrnKinds{22, 0};         // every ornament kind
constexpr BitField kOrnKindsBelow19{19, 0};  // ornament kinds 0 to 18
constexpr BitField kSingleAccidental{2, 0};
constexpr BitField kAccidentalCode{3, 0};
constexpr BitField kTupletSixteenth{1, 3};  // an xtuplet note written as a sixteenth
constexpr int kAllSlotsBusy = 4095;
constexpr int kLongLiteral = 70;  // a longer literal string is a line of its own
// The stem-length constants feed step 19 of writeNote: a stored code n gives 4.66 - 0.3335 * (n +
// 1), so code 0 prints 4.33 and code 2 prints 3.66.
constexpr float kStemDefault = 4.66f;
constexpr float kStemStep = 0.3335f;
constexpr float kDotDown = -2.0f;

bool near(float a, float b) { return std::fabs(a - b) < comtol.comptol; }

// The text of the note macro, reused from note to note, and of a beam's
// opening macro, from beam to beam.
std::string noteMacroText;
// Both strings are kept only to reuse their storage, so whoever fills one must clear it first, as
// openBeam and writeNote do. The text left from the note before has no meaning.
std::string beamOpeningText;

void add(const std::string& piece) {
    addstr(piece, barcall.texlineq, barcall.lentexln);
}

inline void addMacro(std::string_view name) { zvk::addMacro(all.bslash, name, barcall.texlineq, barcall.lentexln); }

inline void addText(const std::string& text, int len) { addstr(text, len, barcall.texlineq, barcall.lentexln); }

std::string bs(const char* name) { return std::string(1, all.bslash) + name; }

// Undotted lengths in 64ths have a single bit set, so 16 & 15 is 0 and the test holds, while a
// dotted quarter of 24 gives 24 & 23 = 16 and fails. Zero and negative lengths answer false, so
// callers test for zero separately where it matters.
bool powerOfTwo(int d) { return d > 0 && (d & (d - 1)) == 0; }

// The bits of the fields in their word, to test several flags at once.
constexpr std::uint32_t bitsOf(BitField f) { return ((std::uint32_t{1} << f.width) - 1U) << f.shift; }
template <class... More>
constexpr std::uint32_t bitsOf(BitField f, More... more) {
    // The bits are combined by recursion over the arguments. The fields must all belong to the
    // same word, because nothing in the mask records which word a field came from.
    return bitsOf(f) | bitsOf(more...);
}
bool anyOf(std::int32_t word, std::uint32_t bits) { return (static_cast<std::uint32_t>(word) & bits) != 0; }

// The ornament kinds the ornament writer looks at (every kind but the segno).
constexpr std::uint32_t kWrittenOrnaments = bitsOf(kOrnKinds) & ~bitsOf(kOrnSegno);

// The figure line of the voice (0: none).
int figureLine(int ivx) {
    if (all.lfigon == 0) return 0;
    if (ivx == 1) return 1;
    if (ivx == comfig.ivxfigb) return 2;
    return 0;
}

// Whether the rest is written as a centred full-bar rest.
bool centredRest(int ivx, int ip) {
    // The rest must fill the whole current bar: with lbarcur 48 a rest of 48 qualifies and one of
    // 32 does not. A pickup bar, a blank rest and one marked lnocentr are refused. The ornament
    // step and the note macro step both ask this question, so they agree on which rests are held
    // back.
    const std::int32_t rest = all.irestflg(ivx, ip);
    if (!flagOn(rest, field::lrest) || all.lennote(ivx, ip) != all.lbarcur) return false;
    const bool pickupBar = all.lfirstbk != 0 && all.lpickup > 0 && all.ibarblk == 1;
    return !pickupBar && !flagOn(rest, field::lnocentr) && !flagOn(all.marknote(ivx, ip), field::lblank);
}

std::string slurNumber(int slot) {
    // Slots count down while the printed numbers count up: slot 10 gives "1", slot 2 gives "9" and
    // slot 1 gives "{10}". Two digits need the braces because TeX would otherwise take only the
    // first digit as the macro's argument.
    const int n = 11 - slot;
    return n <= 9 ? fmtNum(n) : "{" + fmtNum(n) + "}";
}

void thirteenthSlur() {
    consoleWrite("\n");
    consoleLine("You defined the thirteenth slur, one too many!");
    logLine("");
    logLine("You defined the thirteenth slur, one too many!");
    stop1();
}

// The room from the note at time tnote (segment iseg) to the bar end, elastic units.
float roomToBarEnd(float tnote, int iseg, const BarArrays& bar) {
    // Each segment adds its number of steps times feon of its step length. The first one counts
    // from the note's own time, the later ones from their start, and the last one ends at lbarcur.
    // With a step of 16, a note at 32 in a last segment ending at 64 adds 2 * feon(16).
    float r = 0.0f;
    for (int s = iseg; s <= comnsp.nsegbar; ++s) {
        const float tstart = static_cast<float>(nearestInt(s == iseg ? tnote : bar.tsegbeg(s), "a time"));
        const float tend = static_cast<float>(
            s < comnsp.nsegbar ? nearestInt(bar.tsegbeg(s + 1), "a time") : all.lbarcur);
        r += feon(comnsp.segdur(s)) * (tend - tstart) / comnsp.segdur(s);
    }
    return r;
}

void afterGraceRoom(int ivx, int ip, int j, const BarArrays& bar) {
    int n = 0;
    for (int g = 1; g <= comgrace.ngrgrp; ++g) {
        if (comgrace.ipgr(g) == ip && comgrace.ivxgr(g) == ivx) {
            n = g;
            break;
        }
    }
    // A note flagged with an after-grace group must have an entry in the grace list. The width and
    // room below are indexed by it, so a missing entry ends the run.
    if (n == 0) {
        consoleLine("Problem finding grace index at \"do 77\"");
        stop1();
    }
    const float r = roomToBarEnd(all.tpos(j), barcall.iseg, bar);
    float w = spfacs.wgrace1;
    if (comgrace.ngrnote(n) != 1) {
        w = static_cast<float>(comgrace.ngrnote(n)) * spfacs.wgrcnote;
        for (int i = 1; i <= comgrace.ngrnote(n); ++i) {
            if (comgrace.naccgr(comgrace.igr1(n) + i - 1) > 0) w += spfacs.wgracc;
        }
    }
    const float hd = comask.hdwidth;
    barwork.graceshft(n) = w * hd;
    // The group needs its width plus half a note head, compared with the points left up to the bar
    // end once the main note's own head is taken off. When that falls short, the width and the
    // room are kept for the voice. A laftgrw flag also becomes laftgra, so that step 24 of
    // writeNote writes the group at this note instead of leaving it to the next one.
    if (comask.ptperel1 * r - hd < (w + 0.5f) * hd) {
        barcall.gaftwidv(ivx) = (w + 0.5f) * hd;
        barcall.gaftroomv(ivx) = r;
        std::int32_t& pos = all.iposbm(ivx, ip);
        if (flagOn(pos, field::laftgrw)) {
            clearFlag(pos, field::laftgrw);
            setFlag(pos, field::laftgra);
        }
    } else {
        barcall.gaftwidv(ivx) = 0.0f;
    }
}

// Step 9 of a note that opens a beam (or continues a broken one): the
// opening macro, or the hand-over of a jump beam. True when the beam is
// now open.
bool openBeam(int ivx, int iseg, const BarArrays& bar, std::int32_t rest, std::int32_t pos) {
    // A jump beam gets no opening macro here: the voice is recorded in ivjcont and the beam made
    // visible, and beamstrt is not called. Its xtuplet switch therefore has to be set by hand.
    if (flagOn(rest, field::ljumpbeg)) {
        combjmp.ivjcont = ivx;
        if (flagOn(rest, field::ltupbeg) && strtmid.ibmstate(ivx) != 2) comxtup.lxtupon(ivx) = 1;
        comdraw.lbmvisible(ivx) = 1;
    } else {
        std::string& beamq = beamOpeningText;
        beamq.clear();
        int lbeam = 0;
        beamstrt(beamq, lbeam, iseg, bar);
        // The opening text has to move sideways with a shifted note head, so it gets the same loff
        // or roff wrapper that step 21 of writeNote puts around the note. The closing brace is
        // added exactly when one of the wrappers was opened.
        const bool off = flagOn(pos, field::lheadlu) || flagOn(pos, field::lheadru);
        if (flagOn(pos, field::lheadlu)) {
            addMacro("loff{");
        } else if (flagOn(pos, field::lheadru)) {
            addMacro("roff{");
        }
        if (lbeam > 0) addText(beamq, lbeam);
        if (off) add("}");
    }
    // Any nonzero state means the beam is not open yet, for instance state 1 for a beam that
    // begins with a rest. The caller then gets false and does not write the note as the first of a
    // beam.
    if (strtmid.ibmstate(ivx) != 0) return false;
    all.lbmopen(ivx) = 1;
    return true;
}

// Steps 5 to 8 of a note: a figure at its time, a clef change inside the
// bar, literal TeX and an arpeggio.
void attachmentsBeforeBeam(int ivx, int iv, int ip, int figln, std::int32_t mark, std::int32_t orn) {
    // Step 2 of writeNote has already dealt with figures earlier than this time, so only one that
    // falls on the note itself is left, and it is written with offset 0.
    const float tnow = barcall.tnow;
    // 5. A figure at the note's time.
    if (figln != 0 && all.lfigpend(figln) != 0 &&
        near(static_cast<float>(comfig.itfigtm(figln, barcall.kfig(figln))), tnow)) {
        putfig(figln, barcall.kfig(figln), 0.0f, all.lfigpend(figln), barcall.texlineq, barcall.lentexln);
    }
    // 6. Clef change inside the bar.
    if (barcall.clefseg && flagOn(mark, field::lclefch)) {
        // The shift was measured by the pre-scan as the room taken by whatever stands between clef
        // and note. The clef is moved left by it and the position then moved back by the same
        // text, so the two cancel exactly. From 9.95 on, one decimal rounds to 10.0 or more, which
        // needs four characters instead of three.
        const float sh = barwork.clefshft(iv);
        const std::string shq = sh > 0.0f ? fmtTexFixed(sh, sh < 9.95f ? 3 : 4, 1) : "";
        if (sh > 0.0f) add(bs("off{-") + shq + "pt}");
        std::string clefq;
        int lclef = 0;
        int nclef = 0;
        clefsym(mark, clefq, lclef, nclef);
        addText(clefq, lclef);
        if (sh > 0.0f) add(bs("off{") + shq + "pt}");
    }
    // 7. Literal TeX.
    if (flagOn(mark, field::llitex)) {
        int n = 0;
        for (int i = 1; i <= comgrace.nlitstr; ++i) {
            if (comgrace.iplitstr(i) == ip && comgrace.ivxlitstr(i) == ivx) {
                n = i;
                break;
            }
        }
        if (n == 0) {
            consoleLine("Problem finding index for literal string");
            stop1();
        }
        const int len = comgrace.lenlit(n);
        // The pending line has to be flushed first, or the long string would overtake macros that
        // belong before it. The closing percent sign keeps TeX from reading the line end as a
        // space.
        if (len > kLongLiteral) {
            flushTexLine(barcall.texlineq, barcall.lentexln);
            texWrite(comgrace.littextq(n).substr(0, static_cast<std::size_t>(len)) + "%");
            barcall.lentexln = 0;
        } else {
            addText(comgrace.littextq(n), len);
        }
    }
    // 8.
    if (flagOn(orn, field::larpegg))
        putarp(tnow, ivx, ip, all.levnote(ivx, ip), ncmid(iv, ip), barcall.texlineq, barcall.lentexln);
}

// Steps 10 to 18 of a note (after its beam is opened): chord set-up, slurs
// and grace groups, dynamics, chord notes, sound, breath marks, ornaments,
// the accidental and dots. The words are those read before the beam opened.
void attachmentsAfterBeam(int ivx, int iv, int k, int ip, int j, std::int32_t mark, std::int32_t rest,
                          std::int32_t pos, std::int32_t acc, std::int32_t orn, bool chord, bool prevW) {
    const float tnow = barcall.tnow;
    const auto stemSide = [ivx, iv, ip]() -> char {
        if (all.lbmopen(ivx) != 0) return all.ulbeam(ivx, all.ibmcur(ivx));
        return udqq(all.levnote(ivx, ip), ncmid(iv, ip), all.marknote(ivx, ip), commvl.nvmx(iv), ivx,
                    all.nstaves);
    };
    // The slur writers may set this level and the ornament writer receives it, so slurs have to
    // come before ornaments. It stays 0 for a note without slurs.
    int levslurtop = 0;
    // 10.
    if (chord) {
        // The pre-scan calls precrd with false to learn how much room the accidentals need. This
        // call passes true, and the room it returns is not used, since the spacing is already
        // decided.
        int room = 0;
        precrd(ivx, ip, stemSide(), true, room);
    }
    // 11. Slurs and grace groups.
    const bool grace = flagOn(mark, field::lgrace) || prevW;
    const float durpos = all.durpos(j);
    if (flagOn(mark, field::lslurnt) || grace) {
        if (flagOn(mark, field::lslurnt)) {
            if (comslur.fontslur) {
                doslur(all.levnote(ivx, ip), ip, iv, k, all.lbmopen(ivx) != 0, ncmid(iv, ip), barcall.texlineq,
                       barcall.lentexln, stemSide(), levslurtop, durpos);
            } else {
                dopsslur(all.levnote(ivx, ip), ip, iv, k, all.lbmopen(ivx) != 0, ncmid(iv, ip), barcall.texlineq,
                         barcall.lentexln, stemSide(), levslurtop, durpos);
            }
        }
        if (grace) {
            // A group left over by a laftgrw note is written here, in front of the following note,
            // but it is looked up under its own main note ip - 1. The note's own group is written
            // here only if it is an ordinary one, since after-grace groups wait for step 24 or for
            // the next note.
            const int main = prevW ? ip - 1 : ip;
            if (prevW || (!flagOn(pos, field::laftgrw) && !flagOn(pos, field::laftgra))) {
                int igrace = 0;
                dograce(ivx, main, barcall.texlineq, barcall.lentexln, ncmid(iv, ip), igrace, all.iposbm(ivx, main),
                        false, all.lbmopen(ivx) != 0, all.levnote(ivx, ip), ncmid(iv, ip), mark, durpos);
                if (igrace >= 1 && comgrace.islurgr(igrace) != 0) {
                    const bool up = stemSide() == 'u' || durpos > 63.0f;
                    endslur(up, comgrace.iupgr(igrace) == 0, all.levnote(ivx, ip), 0, comslur.islurno, 0,
                            ncmid(iv, ip), barcall.texlineq, barcall.lentexln, comslur.fontslur);
                }
            }
            if (flagOn(orn, field::lgrslur)) {
                if (comslur.isluruse == kAllSlotsBusy) thirteenthSlur();
                // Subtracting the used slots from 4095 (twelve bits) leaves the free ones as set
                // bits, and log2 picks a slot from them. If 3071 is in use, 1024 remains, which is
                // slot 10 and prints as slur number 1. The check above is needed because log2 of 0
                // has no meaning. The slot is then stored in the note's word.
                comslur.islurno = log2(kAllSlotsBusy - comslur.isluruse);
                std::string pitchq;
                int lpitch = 0;
                notefq(pitchq, lpitch, all.levnote(ivx, ip), ncmid(iv, ip));
                const char dir = stemSide() == 'u' ? 'd' : 'u';
                add(bs("islur") + dir + slurNumber(comslur.islurno) +
                    pitchq.substr(0, static_cast<std::size_t>(lpitch)));
                setField(all.iposbm(ivx, ip), field::islotgr, comslur.islurno);
                if (flagOn(all.iposbm(ivx, ip), field::laftgrw)) comslur.isluruse |= 1 << comslur.islurno;
            }
        }
    }
    // 12.
    if (flagOn(rest, field::ldynam))
        dodyn(ivx, ip, all.levnote(ivx, ip), ncmid(iv, ip), all.lennote(ivx, ip) > 63, barcall.texlineq,
              barcall.lentexln);
    // 13.
    if (chord) {
        // Inside an xtuplet the stored length does not tell how a note is written, so the chord
        // notes take 16 or 32 from the sixteenth flag. Testing ltupbeg as well covers an xtuplet's
        // first note when the voice's switch is not on.
        int idurmain = all.lennote(ivx, ip);
        if (comxtup.lxtupon(ivx) != 0 || flagOn(rest, field::ltupbeg))
            idurmain = flagOn(all.mbeamst(ivx, ip), kTupletSixteenth) ? 16 : 32;
        docrd(ivx, ip, idurmain, ncmid(iv, ip), iv, tnow, barcall.texlineq, barcall.lentexln,
              flagOn(acc, field::ltupdot));
    }
    // 14.
    if (commidi.ismidion)
        addmidi(commidi.ichanline(iv, k), all.levnote(ivx, ip), getField(acc, kAccidentalCode), comtop.keynow, durpos,
                flagOn(rest, field::lrest), false);
    // 15.
    if (flagOn(orn, field::lbreath)) {
        std::string cbq;
        int lcb = 0;
        putcb(ivx, ip, cbq, lcb);
        addText(cbq, lcb);
    }
    // 16. Ornaments.
    if ((getField(orn, kOrnKinds) & ~(1 << kOrnSegno.shift)) != 0) {
        const int d = all.lennote(ivx, ip);
        bool write = true;
        bool restoreParen = false;
        // A right parenthesis on a dotted note is kept from the ornament writer. If other
        // ornaments are present its bit is cleared just for the call and put back afterwards; if
        // it stands alone nothing is written. For example, a length of 24 takes this path and one
        // of 16 does not.
        if (flagOn(orn, kOrnParen) && d > 0 && !powerOfTwo(d)) {
            const int others = getField(orn, kOrnKindsBelow19) & ~(1 << kOrnSegno.shift) & ~(1 << kOrnParen.shift);
            if (others != 0) {
                clearFlag(all.iornflg(ivx, ip), kOrnParen);
                restoreParen = true;
            } else {
                write = false;
            }
        }
        if (write && comnsp.lrestfer(ivx)) write = false;
        // A centred rest is held back in restq instead of going to the line, so a fermata on it
        // has no note here to attach to. Only lrestfer records it, and while that is set no
        // ornament of the voice is written here.
        if (write && (flagOn(orn, kOrnFermata1) || flagOn(orn, kOrnFermata2)) && centredRest(ivx, ip)) {
            comnsp.lrestfer(ivx) = true;
            write = false;
        }
        if (write) {
            std::string ornq;
            int lorn = 0;
            putorn(all.iornflg(ivx, ip), all.levnote(ivx, ip), all.levnote(ivx, ip), d, ivx, ncmid(iv, ip), mark, ornq,
                   lorn, ip, levslurtop, chord);
            addText(ornq, lorn);
        }
        if (restoreParen) setFlag(all.iornflg(ivx, ip), kOrnParen);
        orn = all.iornflg(ivx, ip);
    }
    // 17. The note's accidental.
    if (getField(acc, kSingleAccidental) != 0 && !flagOn(acc, field::lacchid)) {
        // The shift is stored with 107 as its zero point, and a code of 0 means none was given:
        // 100 becomes -7, seven twentieths of a head to the left. A single note whose head is
        // moved left takes another 20 off, a full head. The pre-scan reserves room with the same
        // two numbers.
        const int dx = getField(acc, field::iaccdx);
        int iaccsh = dx != 0 ? dx - 107 : 0;
        if (!chord && flagOn(pos, field::lheadlu)) iaccsh -= 20;
        std::string accq;
        int lacc = 0;
        doacc(iaccsh, getField(acc, field::iaccdy32), accq, lacc, all.iaccflg(ivx, ip), all.levnote(ivx, ip),
              ncmid(iv, ip), flagOn(rest, field::lcaut));
        addText(accq, lacc);
    }
    // 18. Dots.
    const int d = all.lennote(ivx, ip);
    if (comarp.idotdn2v != 0 && d != 0 && !powerOfTwo(d) && !flagOn(rest, field::lrest) && k == 1 &&
        commvl.nvmx(iv) == 2 && (all.levnote(ivx, ip) - ncmid(iv, ip)) % 2 == 0) {
        if (flagOn(rest, field::ldotsh)) {
            // The note has a dot shift of its own, which the block below is about to take as entry
            // ndotsh + 1. Adding the -2 to that entry first lets one dotmov carry both: a stored
            // 1.0 becomes -1.0. The order of the two blocks therefore matters.
            comcc.dotshv(ivx, comcc.ndotsh(ivx) + 1) += kDotDown;
        } else {
            dotmov(kDotDown, 0.0f, barcall.texlineq, barcall.lentexln, flagOn(mark, field::lddot) ? 1 : 0);
        }
    }
    if (flagOn(rest, field::ldotsh)) {
        const int n = ++comcc.ndotsh(ivx);
        dotmov(comcc.dotshv(ivx, n), comcc.dotshh(ivx, n), barcall.texlineq, barcall.lentexln,
               flagOn(mark, field::lddot) ? 1 : 0);
    }
}

}  // namespace

void placeRest(int ivx, int iv, int k, int ip, float tnow) {
    // 1. The neighbour note.
    int nb = 0;
    // The search runs forward to the next sounding note unless the rest asks to look back, and a
    // blank note ends it. If that finds nothing, the nearest earlier note is used. A voice with no
    // notes at all leaves the rest's level unchanged.
    if (!flagOn(all.iornflg(ivx, ip), field::lrestbk)) {
        for (int i = ip + 1; i <= all.nnbar(ivx); ++i) {
            if (flagOn(all.marknote(ivx, i), field::lblank)) break;
            if (!flagOn(all.irestflg(ivx, i), field::lrest)) {
                nb = i;
                break;
            }
        }
    }
    if (nb == 0) {
        for (int i = ip - 1; i >= 1; --i) {
            if (!flagOn(all.irestflg(ivx, i), field::lrest)) {
                nb = i;
                break;
            }
        }
    }
    if (nb == 0) return;
    // 2.
    const int lthis = all.levnote(ivx, nb) - ncmid(iv, nb) + 4;
    // 3. The other voice of the staff at this time.
    const int other = commvl.ivmx(iv, 3 - k);
    int found = 0;
    int t = 0;
    // Lengths are added up until the running time meets tnow, so only a note that starts exactly
    // with this rest counts. One that is still sounding from before is not found, and the default
    // level below applies.
    for (int i = 1; i <= all.nnbar(other); ++i) {
        if (near(static_cast<float>(t), tnow)) {
            found = i;
            break;
        }
        t += all.lennote(other, i);
    }
    // The defaults lie far outside the staff on the side where they cannot win the min or max
    // below, so without a note in the other voice the neighbour note alone decides. Rests of equal
    // length in both voices return early and keep their level.
    int lother = k == 1 ? 50 : -50;
    if (found != 0) {
        if (flagOn(all.irestflg(other, found), field::lrest)) {
            if (all.lennote(other, found) == all.lennote(ivx, ip)) return;
        } else {
            lother = all.levnote(other, found) - ncmid(iv, ip) + 4;
        }
    }
    // 4. Rest tables by duration; longer than a breve takes the breve's entry.
    int d = all.lennote(ivx, ip);
    if (d <= 0) d = nearestInt(all.durpos(all.jposcur), "a rest length");
    // The table index is one more than the power of two: a quarter of 16 gives 5, the entry
    // singled out below, and 128 gives 8. The inner max keeps log2 away from zero.
    const int L = std::clamp(log2(std::max(d, 1)) + 1, 1, 8);
    int p = 0;
    if (k == 1) {
        const int tt = comkbdrests.kbrestv1(L);
        const int a = lother - tt - 3;
        const int b = L == 5 && lthis <= 0 ? lthis - tt + 2 : lthis - tt;
        p = std::min(a, b);
        if (p % 2 != 0 && p + tt >= 0) --p;
    } else {
        const int tt = comkbdrests.kbrestv2(L);
        const int a = lother - tt + 3;
        const int b = L == 5 && lthis > 8 ? lthis - tt - 1 : lthis - tt;
        p = std::max(a, b);
        if (p % 2 != 0 && p + tt <= 9) --p;
    }
    // The added 100 marks the level as an explicit rest position. It also lifts ordinary results
    // over the limit of 50 that writeNote tests, so a rest already placed is not placed again.
    all.levnote(ivx, ip) = p + 100;
}

void writeNote() {
    const int ivx = commvl.ivx;
    const int iv = all.iv;
    const int k = barcall.kline;
    const int j = all.jposcur;
    const int ip = all.ippos(j);
    const int iseg = barcall.iseg;
    BarArrays& bar = *barcall.bar;
    const float tol = comtol.comptol;
    const float segdur = comnsp.segdur(iseg);
    // This is a reference, so each step forward in time is seen at once by the helpers, which read
    // barcall.tnow themselves.
    float& tnow = barcall.tnow;


    // 1.
    if (barcall.octreset) {
        comoct.ioctave = ncmid(iv, ip) == 23 ? -2 : 0;
        barcall.octreset = false;
    }
    // 2. Figures before the note, and skips up to its time.
    const int figln = figureLine(ivx);
    for (;;) {
        // Figures are tested before every skip, so an overdue one goes out before time moves on.
        // With tnow 32, a step of 16 and a figure at 20, the offset back is 0.75 steps. The loop
        // relies on putfig advancing kfig or clearing lfigpend; otherwise it would not end.
        if (figln != 0 && all.lfigpend(figln) != 0 &&
            static_cast<float>(comfig.itfigtm(figln, barcall.kfig(figln))) < tnow - tol) {
            const float off = (tnow - static_cast<float>(comfig.itfigtm(figln, barcall.kfig(figln)))) / segdur;
            putfig(figln, barcall.kfig(figln), off, all.lfigpend(figln), barcall.texlineq, barcall.lentexln);
            continue;
        }
        if (all.tpos(j) > tnow + tol) {
            const char skip[3] = {all.bslash, 's', 'k'};
            addstr(std::string_view(skip, sizeof skip), barcall.texlineq, barcall.lentexln);
            tnow += segdur;
            continue;
        }
        break;
    }
    const std::int32_t rest = all.irestflg(ivx, ip);
    // 3.
    if (flagOn(rest, field::lshft1) || flagOn(rest, field::lshftbeg))
        putshft(ivx, true, barcall.texlineq, barcall.lentexln);
    // 4. Space placeholders.
    while (barcall.kask(ivx) <= comas1.nbarreq && comas1.reqtime(barcall.kask(ivx)) - tol < tnow) {
        const int q = barcall.kask(ivx);
        // Each voice walks the bar's requests with its own index kask. A request from before this
        // segment is passed over without a placeholder, but the index still moves past it.
        if (comas1.reqtime(q) > bar.tsegbeg(iseg) - tol) {
            addAskPlaceholder(barcall.texlineq, barcall.lentexln);
            const float w = comas1.reqwidth(q);
            queuePending(comas2, w, w > 0.0f ? comas1.reqroom(q) : -comas1.reqroom(q));
        }
        ++barcall.kask(ivx);
    }
    const std::int32_t mark = all.marknote(ivx, ip);
    std::int32_t orn = all.iornflg(ivx, ip);
    // Figures, clef changes, literal TeX and arpeggios are rare: one test
    // tells whether any of them may be due.
    if (figln != 0 || anyOf(mark, bitsOf(field::lclefch, field::llitex)) || anyOf(orn, bitsOf(field::larpegg))) {
        attachmentsBeforeBeam(ivx, iv, ip, figln, mark, orn);
    }
    // 9. Beam opening.
    const std::int32_t pos = all.iposbm(ivx, ip);
    // The words are read before the beam opens, and the later steps get these copies. Code that
    // needs a flag changed since then has to go back to the stored word, as step 24 does.
    const std::int32_t acc = all.iaccflg(ivx, ip);
    const int nbeam = bar.nbeamgrp(ivx);
    bool beamOpened = false;
    const bool startsBeam = nbeam > 0 && all.ibmcur(ivx) <= nbeam && all.ipbmfst(ivx, all.ibmcur(ivx)) == ip;
    if (startsBeam || flagOn(acc, field::lbmcontn)) beamOpened = openBeam(ivx, iseg, bar, rest, pos);
    const bool chord = flagOn(pos, field::lchord);
    const bool prevW = ip > 1 && flagOn(all.iposbm(ivx, ip - 1), field::laftgrw);
    // Chords, slurs, grace groups, dynamics, sound, breath marks, ornaments,
    // accidentals and dots are looked at only when the note's words or the
    // state call for any of them.
    if (chord || prevW || anyOf(mark, bitsOf(field::lslurnt, field::lgrace)) ||
        anyOf(rest, bitsOf(field::ldynam, field::ldotsh)) || anyOf(orn, kWrittenOrnaments | bitsOf(field::lbreath)) ||
        anyOf(acc, bitsOf(kSingleAccidental)) || commidi.ismidion || comarp.idotdn2v != 0) {
        attachmentsAfterBeam(ivx, iv, k, ip, j, mark, rest, pos, acc, orn, chord, prevW);
    }
    // 19. Stem length.
    const std::int32_t mb = all.mbeamst(ivx, ip);
    if (flagOn(mb, field::lstemlen)) {
        const float len = kStemDefault - kStemStep * static_cast<float>(getField(mb, field::istemlen) + 1);
        add(bs("stemlength{") + fmtTexFixed(len, 4, 2) + "}");
    } else if (ip > 1 && flagOn(all.mbeamst(ivx, ip - 1), field::lstemlen)) {
        // The stem length set for the previous note stays in force in TeX, so the first note
        // without one of its own has to restore the default.
        addMacro("stemlength{4.66}");
    }
    // 20. The note macro.
    std::string& notexq = noteMacroText;
    notexq.clear();
    int lnote = 0;
    const int cur = all.ibmcur(ivx);
    if (beamOpened && all.ipbmfst(ivx, cur) < all.ipbmlst(ivx, cur)) {
        // State 4 means the first note's macro is not to be written: it is skipped once and the
        // state returns to 0, so the beam's later notes are written normally. A beam of one note
        // does not come this way; it falls through to beamend because its last note is also this
        // one.
        if (strtmid.ibmstate(ivx) == 4) {
            strtmid.ibmstate(ivx) = 0;
        } else {
            beamn1(notexq, lnote);
        }
    } else if (nbeam == 0 || cur > nbeam ||
               (all.ipbmlst(ivx, cur) != ip && !flagOn(all.iaccflg(ivx, ip), field::lbmcontm))) {
        if (nbeam > 0 && all.lbmopen(ivx) != 0) {
            beamid(notexq, lnote);
        } else if (flagOn(rest, field::lrest) && centredRest(ivx, ip)) {  // only a rest is centred
            // The rest's text is kept in restq for the voice, not added to the line. Time jumps by
            // the whole bar, and the return skips the remaining steps, including the usual step
            // forward.
            bar.isbarrest(ivx) = 1;
            barcall.centredrest = true;
            notex(barcall.restq(ivx), barcall.lenrest(ivx));
            tnow += static_cast<float>(all.lbarcur);
            return;
        } else if (strtmid.ibmstate(ivx) == 0) {
            if (comkbdrests.kbrestson && flagOn(all.irestflg(ivx, ip), field::lrest) &&
                !flagOn(mark, field::lblank) && commvl.nvmx(iv) == 2 && all.levnote(ivx, ip) <= 50) {
                placeRest(ivx, iv, k, ip, tnow);
            }
            notex(notexq, lnote);
        }
    } else {
        beamend(notexq, lnote);
        // A beam marked to continue stays open, and its number, xtuplet switch and levels must
        // survive. Only a real end clears them and moves the voice on to its next beam.
        if (!flagOn(all.iaccflg(ivx, ip), field::lbmcontm)) {
            comxtup.lxtupon(ivx) = 0;
            barwork.nlevused(ivx) = 0;
            ++all.ibmcur(ivx);
            all.lbmopen(ivx) = 0;
        }
    }
    // 21.
    const bool loff = flagOn(pos, field::lheadlu);
    const bool roff = !loff && flagOn(pos, field::lheadru);
    if (loff) addMacro("loff{");
    if (roff) addMacro("roff{");
    // While the beam state is nonzero the note's text is dropped, yet the offset wrapper around it
    // is still opened and closed.
    if (strtmid.ibmstate(ivx) == 0 && lnote > 0) addText(notexq, lnote);
    if (loff || roff) add("}");
    // 22.
    if (flagOn(rest, field::lshft1) || flagOn(rest, field::lshftend))
        putshft(ivx, false, barcall.texlineq, barcall.lentexln);
    // 23.-24. After-grace groups, at notes that have them (only the note
    // writer's own room check below changes these flags in this pass).
    if (anyOf(pos, bitsOf(field::laftgrw, field::laftgra))) {
        // 23. Room for an after-grace group at the voice's last note.
        if (ip == all.nnbar(ivx) &&
            (flagOn(all.iposbm(ivx, ip), field::laftgrw) || flagOn(all.iposbm(ivx, ip), field::laftgra))) {
            // This has to run before step 24, because it can turn laftgrw into laftgra. That is
            // why the next test reads the stored word again instead of the copy in pos.
            afterGraceRoom(ivx, ip, j, bar);
        }
        // 24.
        if (flagOn(all.iposbm(ivx, ip), field::laftgra)) {
            int igrace = 0;
            dograce(ivx, ip, barcall.texlineq, barcall.lentexln, ncmid(iv, ip), igrace, all.iposbm(ivx, ip), false, false,
                    0, 0, 0, 0.0f);
        }
    }
    // 25.
    tnow += segdur;
}

}  // namespace zvk
