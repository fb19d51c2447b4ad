// Steps that the font and PostScript slur writers share.
#include "attachments/slur_common.hpp"

#include "attachments/ornaments.hpp"
#include "common/exact_memo.hpp"

#include <cmath>
#include <cstdlib>

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/system_sums.hpp"
#include "common/stop.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// Holds the steps that slur writers use to read records, choose sides and levels, manage slots and
// build text. slurNote gathers the facts about a note once, and the helpers for side, clearance
// and chord shift work from that. takeSlot and readSlurEnd share the slot bits and current slot in
// comslur with the writers. Other helpers keep the highest slur over the top staff in comsln and
// the tie state for MIDI in comslm. compactSlurList closes the gaps when the records of a note are
// done.
constexpr int kAllSlots = 4095;    // every one of the twelve slots in use
constexpr int kDotOrnament = 11;   // ornament "." (its bit in the ornament word)
constexpr int kLineOrnament = 12;  // ornament "_"

}  // namespace

std::string slurNumberText(int slot) {
    // Numbers run against slots: slot 11 gives "0", slot 2 gives "9", slot 1 gives "{10}". The
    // braces make two digits one TeX argument.
    const int n = 11 - slot;
    if (n >= 0 && n <= 9) return std::string(1, chax(48 + n));
    return "{1" + std::string(1, chax(48 + n % 10)) + "}";
}

std::string pitchText(int level, int levmid) {
    std::string pitchq;
    int lenpitch = 0;
    notefq(pitchq, lenpitch, level, levmid);
    return pitchq.substr(0, static_cast<std::size_t>(lenpitch));
}

// Must give the same text as slurNumberText, as a slur's start, end and line break have to carry
// the same number.
void appendSlurNumberText(std::string& out, int slot) {
    const int n = 11 - slot;
    if (n >= 0 && n <= 9) {
        out += chax(48 + n);
        return;
    }
    out += "{1";
    out += chax(48 + n % 10);
    out += '}';
}

void appendPitchText(std::string& out, int level, int levmid) {
    static std::string pitchq;  // reused from pitch to pitch
    int lenpitch = 0;
    notefq(pitchq, lenpitch, level, levmid);
    // Only the first lenpitch characters count as the pitch, whatever else the buffer holds.
    out.append(pitchq, 0, static_cast<std::size_t>(lenpitch));
}

namespace {

// Keyed by the bits of x, so formatting is skipped only for an identical value. Both callers copy
// the text at once.
const std::string& keptOneDecimalText(float x) {
    static ExactMemo<std::string, 1, 64> kept;  // shifts and offsets repeat from note to note
    return kept.get({keyBits(x)}, [x] { return fmtTexFixed(x, lfmt1(x), 1); });
}

}  // namespace

std::string oneDecimalText(float x) { return keptOneDecimalText(x); }

void appendOneDecimalText(std::string& out, float x) { out += keptOneDecimalText(x); }

SlurNote slurNote(int levnote, int inote, int iv, int kvinst, bool lbmopen, int levmid, char ulbeam, float durpos) {
    SlurNote n;
    n.levnote = levnote;
    n.inote = inote;
    n.iv = iv;
    n.kvinst = kvinst;
    n.lbmopen = lbmopen;
    n.levmid = levmid;
    n.ulbeam = ulbeam;
    n.durpos = durpos;
    // The voice comes from shared state, so commvl.ivx must already be the voice of this note.
    n.ivx = commvl.ivx;
    n.marknote = all.marknote(n.ivx, inote);
    n.iposbm = all.iposbm(n.ivx, inote);
    n.iornflg = all.iornflg(n.ivx, inote);
    n.iaccflg = all.iaccflg(n.ivx, inote);
    if (lbmopen) {
        n.stemup = ulbeam == 'u';
    } else if (commvl.nvmx(iv) == 2) {
        // With two voices on a staff an explicit stem direction wins; otherwise the second voice
        // has its stems up.
        n.stemup = flagOn(n.marknote, field::lstemfix) ? flagOn(n.marknote, field::lstemup) : n.ivx > all.nstaves;
    } else {
        n.stemup = udqq(levnote, levmid, n.marknote, commvl.nvmx(iv), n.ivx, all.nstaves) == 'u';
    }
    n.chord = flagOn(n.iposbm, field::lchord);
    return n;
}

bool recordOfNote(int i, const SlurNote& n) {
    const std::int32_t w1 = all.islrec1(i);
    // islkv counts from 0 and kvinst from 1.
    return getField(w1, field::islstaff) == n.iv && getField(w1, field::islip) == n.inote &&
           getField(w1, field::islkv) + 1 == n.kvinst;
}

char defaultSide(const SlurNote& n, int lev) {
    // Two voices keep their slurs apart: the second voice above, the first below, whatever the
    // level.
    if (commvl.nvmx(n.iv) == 2) return n.ivx > all.nstaves ? 'u' : 'd';
    char side = 'd';
    if (!n.lbmopen) {
        side = udfq(n.levnote, n.levmid);
    } else {
        side = n.ulbeam != 'u' ? 'u' : 'd';
    }
    // Overrides the beam and single-note rules. A chord note on the middle line itself gets 'd'.
    if (n.chord) side = lev > n.levmid ? 'u' : 'd';
    return side;
}

char startSide(const SlurNote& n, std::int32_t& w1, int lev) {
    const char side = flagOn(w1, field::lslside) ? (flagOn(w1, field::lslup) ? 'u' : 'd') : defaultSide(n, lev);
    // The flag is how the slur's end and a line break learn the side later, so the caller has to
    // store w1 back.
    if (side == 'u') setFlag(w1, field::lslup);
    return side;
}

int ornamentClearance(const SlurNote& n, char side) {
    const int orn = getField(n.iornflg, field::iornset);
    if ((orn & ((1 << kDotOrnament) | (1 << kLineOrnament))) == 0) return 0;
    // Only a slur on the head's side, away from the stem, can meet the dot or line there.
    const bool headSide = (n.stemup && side == 'd') || (!n.stemup && side == 'u');
    if (!headSide) return 0;
    int shift = n.stemup ? -1 : 1;
    const bool near = n.stemup ? n.levnote >= n.levmid - 2 : n.levnote <= n.levmid + 2;
    // Near the middle line and an even distance from it, the slur moves two levels. With the stem
    // up and levmid 30, a note at 28 gives -2 and one at 29 gives -1.
    if (near && (n.levnote - n.levmid) % 2 == 0) shift *= 2;
    return shift;
}

int chordHeadShift(const SlurNote& n, std::int32_t w2, int lev, char side) {
    if (!n.chord) return 0;
    const int sh = getField(w2, field::islcrdsh);
    // In tenths: a shifted head moves the slur by a whole unit, but only by 0.2 when the slur lies
    // outside the chord at its lowest note. The next line mirrors this for the top note.
    if ((sh & 1) != 0) return lev == comtrill.levcrdmin && side == 'd' ? -2 : -10;
    if ((sh & 2) != 0) return lev == comtrill.levcrdmax && side == 'u' ? 2 : 10;
    return 0;
}

void thirteenthSlur() {
    consoleWrite("\n");
    logLine("");
    printl("You defined the thirteenth slur, one too many!");
    stop1();
}

int takeSlot() {
    // This check has to come first, since with no free slot the logarithm below would be taken of
    // zero.
    if (comslur.isluruse == kAllSlots) thirteenthSlur();
    // The difference holds the free slots as bits, and the logarithm gives the highest. With only
    // slot 11 in use, 4095 - 2048 = 2047 gives slot 10.
    comslur.islurno = log2(kAllSlots - comslur.isluruse);
    comslur.isluruse |= 1 << comslur.islurno;
    return comslur.islurno;
}

SlurEnd readSlurEnd(int i) {
    SlurEnd e{};
    e.w1 = all.islrec1(i);
    e.w2 = all.islrec2(i);
    e.w3 = all.islrec3(i);
    e.id = getField(e.w1, field::islid);
    e.dy = fieldValue(e.w2, field::isldy32);
    e.dx = fieldValue(e.w2, field::isldx64);
    e.lev = getField(e.w2, field::isllev);
    // matchingStart stops the program if it finds nothing, so e.j is a valid index in the lines
    // below.
    e.j = matchingStart(i);
    e.slot = getField(all.islrec1(e.j), field::islslot);
    comslur.islurno = e.slot;
    e.side = flagOn(all.islrec1(e.j), field::lslup) ? 'u' : 'd';
    return e;
}

int matchingStart(int i) {
    const std::int32_t e = all.islrec1(i);
    // Searching backwards finds the nearest earlier record with the same staff, voice and id,
    // which relies on the list staying in order.
    for (int j = i - 1; j >= 1; --j) {
        const std::int32_t w = all.islrec1(j);
        if (getField(w, field::islstaff) == getField(e, field::islstaff) &&
            getField(w, field::islkv) == getField(e, field::islkv) &&
            getField(w, field::islid) == getField(e, field::islid)) {
            return j;
        }
    }
    consoleLine("Bad place in doslur");
    stop1();
}

std::string offsetText(int dx) {
    // No argument at all for zero, to suit the macro forms without an offset; a dx of 7 gives
    // "{.7}".
    if (dx == 0) return "";
    return "{" + oneDecimalText(static_cast<float>(dx) / 10.0f) + "}";
}

void appendOffsetText(std::string& out, int dx) {
    if (dx == 0) return;
    out += '{';
    out += keptOneDecimalText(static_cast<float>(dx) / 10.0f);
    out += '}';
}

namespace {

bool lastVoiceOfTopStaff(const SlurNote& n) {
    const int ns = all.nstaves;
    return n.ivx == commvl.ivmx(ns, commvl.nvmx(ns));
}

}  // namespace

void raiseBarNumber(const SlurNote& n, int level, int id) {
    if (lastVoiceOfTopStaff(n) && comsln.levupsl < level) {
        // The id is kept with the level so that dropBarNumber resets it only when that same slur
        // ends.
        comsln.levupsl = level;
        comsln.idupsl = id;
    }
}

void dropBarNumber(const SlurNote& n, int id) {
    if (lastVoiceOfTopStaff(n) && comsln.levupsl > 0 && comsln.idupsl == id) comsln.levupsl = 0;
}

void tieCandidateStart(const SlurNote& n, int lev, bool merged) {
    if (!commidi.ismidion) return;
    const int t = commidi.ichanline(n.iv, n.kvinst);
    comslm.ltiebeg(t) = lev;
    if (merged) comslm.istiechn = true;
}

void tieCandidateEnd(const SlurNote& n, int lev, bool& merged) {
    if (!commidi.ismidion) return;
    const int t = commidi.ichanline(n.iv, n.kvinst);
    if (!comslm.istieon(t)) return;
    // The tie holds only if the pitch level is that of its start and the note has no accidental;
    // otherwise the line's tie state is reset.
    if (comslm.ltiebeg(t) == lev && getField(n.iaccflg, field::iaccnt) == 0) {
        comslm.ltieend(t) = lev;
        merged = true;
    } else {
        comslm.ltieend(t) = 0;
        comslm.ltiebeg(t) = 0;
        comslm.istieon(t) = false;
    }
}

// Records with a zero first word are dropped and the rest move down in their old order, which
// matchingStart depends on. With records 2 and 4 of five zeroed, records 1, 3 and 5 become 1 to 3.
void compactSlurList() {
    int kept = 0;
    for (int i = 1; i <= all.nslrec; ++i) {
        if (all.islrec1(i) == 0) continue;
        ++kept;
        if (kept != i) {
            all.islrec1(kept) = all.islrec1(i);
            all.islrec2(kept) = all.islrec2(i);
            all.islrec3(kept) = all.islrec3(i);
            all.islrec4(kept) = all.islrec4(i);
        }
    }
    // The old copies behind the kept records are wiped while nslrec still gives the former length.
    for (int i = kept + 1; i <= all.nslrec; ++i) {
        all.islrec1(i) = 0;
        all.islrec2(i) = 0;
        all.islrec3(i) = 0;
        all.islrec4(i) = 0;
    }
    all.nslrec = kept;
}

}  // namespace zvk
