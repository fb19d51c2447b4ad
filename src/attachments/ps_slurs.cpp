// Slurs and ties drawn with PostScript: their starts and ends at a note, with adjustment switches and curvatures.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "attachments/slur_common.hpp"
#include "attachments/slurs.hpp"
#include "barwriter/tex_line.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/text.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// Writes the TeX text of the slurs and ties that start or end at one note. dopsslur goes through
// the shared record list in order and hands each record of the note to writeStart or writeEnd. A
// start takes a free slot and keeps it in its record, which stays in the list until the end has
// found it, reused the number and released the slot. A start must therefore be written before its
// end. Finished records are only zeroed during the loop and removed after it.
constexpr int kPlainTie = 1;
constexpr int kNoId = 32;
constexpr int kRestLevel = 60;
constexpr int kMaxCurvatureDigit = 6;

bool tieForm(std::int32_t w1, std::int32_t w2) {
    return flagOn(w2, field::lsltie) || getField(w1, field::islid) == kPlainTie;
}

bool takesPartInMerge(int id) { return id == kNoId || id == kPlainTie; }

// The one adjustment switch of a start, with its backslash ("" when none).
std::string adjustSwitch(std::int32_t w2) {
    // The first flag set wins. The backslash at the end belongs to the macro name that writeStart
    // adds next.
    if (flagOn(w2, field::lpsadjs)) return "sluradjust\\";
    if (flagOn(w2, field::lpsnoadjs)) return "nosluradjust\\";
    if (flagOn(w2, field::lpsadjt)) return "tieadjust\\";
    if (flagOn(w2, field::lpsnoadjt)) return "notieadjust\\";
    return "";
}

// Works on copies of w1 and w3, so the slot, side and level reach the list only through the two
// stores near the end.
void writeStart(int i, const SlurNote& n, bool merged, std::string& texlineq, int& lentexln, int& levslurtop) {
    std::int32_t w1 = all.islrec1(i);
    const std::int32_t w2 = all.islrec2(i);
    std::int32_t w3 = all.islrec3(i);
    const int id = getField(w1, field::islid);
    int dy = fieldValue(w2, field::isldy32);
    int dx = fieldValue(w2, field::isldx64);
    int lev = getField(w2, field::isllev);
    const char side = startSide(n, w1, lev);
    // A missing level or a rest gives no height, so the slur starts two levels from the middle
    // line.
    if (lev == 0 || lev > kRestLevel) lev = side == 'u' ? n.levmid + 2 : n.levmid - 2;
    dy += ornamentClearance(n, side);
    const int slot = takeSlot();
    setField(w1, field::islslot, slot);

    const bool tie = tieForm(w1, w2);
    // dx is in tenths: a slur starting on the stem side moves 0.8, a tie 0.2.
    if (n.stemup && side == 'u' && n.durpos < 63.0f) dx += tie ? 2 : 8;
    dx += chordHeadShift(n, w2, lev, side);

    std::string text = flagOn(w2, field::lsldot) ? "\\dotted" : "";
    if (tie) text += std::string("\\tieforis") + side;
    text += "\\" + adjustSwitch(w2);
    text += dx == 0 ? std::string("islur") + side : std::string("is") + side;
    appendSlurNumberText(text, slot);
    const int level = lev + dy;
    appendPitchText(text, level, n.levmid);
    appendOffsetText(text, dx);

    levslurtop = level;
    // linebreakties needs the level and the middle line to restart the slur on a new line.
    setField(w3, field::islstlev, level);
    setField(w3, field::islstncm, n.levmid);
    if (side == 'u' && (!flagOn(w2, field::lslcrd) || lev == comtrill.levcrdmax)) raiseBarNumber(n, level, id);
    addstr(text, texlineq, lentexln);
    // The record no longer matches its note, so the start is not written twice while the slur is
    // open.
    setField(w1, field::islip, 0);
    all.islrec1(i) = w1;
    all.islrec3(i) = w3;
    if (takesPartInMerge(id)) tieCandidateStart(n, lev, merged);
}

void writeEnd(int i, const SlurNote& n, bool& merged, std::string& texlineq, int& lentexln, int& levslurtop) {
    // These names bind by position and must follow the order of the fields in SlurEnd.
    auto [w1, w2, w3, id, dy, dx, lev, j, slot, side] = readSlurEnd(i);
    if (lev < 3 || lev > kRestLevel) lev = getField(all.islrec2(j), field::isllev);

    const std::int32_t s3 = all.islrec3(j);
    if (flagOn(w3, field::lslshape) || flagOn(s3, field::lslshape)) {
        // The shape at the end goes before that at the start. The sign is dropped and the size
        // capped: -8 gives the digit 6.
        const int c = flagOn(w3, field::lslshape) ? fieldValue(w3, field::islcurv) : fieldValue(s3, field::islcurv);
        addstr("\\psforts" + std::string(1, chax(48 + std::min(std::abs(c), kMaxCurvatureDigit))), texlineq, lentexln);
    }

    const bool tie = tieForm(w1, w2);
    if (!n.stemup && side == 'd' && n.durpos < 63.0f) dx -= tie ? 3 : 8;
    dx += chordHeadShift(n, w2, lev, side);

    std::string text = tie ? "\\tieforts" : "";
    text += dx == 0 ? "\\tslur" : "\\ts";
    appendSlurNumberText(text, slot);
    dy += ornamentClearance(n, side);
    const int level = lev + dy;
    appendPitchText(text, level, n.levmid);
    appendOffsetText(text, dx);
    if (side == 'u' && (!flagOn(w2, field::lslcrd) || lev == comtrill.levcrdmax)) {
        levslurtop = level;
        dropBarNumber(n, id);
    }
    addstr(text, texlineq, lentexln);
    // From here a later start at the same note can take this slot again.
    comslur.isluruse &= ~(1 << slot);
    // Zero marks both records for compactSlurList; moving records now would upset the indexes of
    // the running loop.
    for (int r : {i, j}) {
        all.islrec1(r) = 0;
        all.islrec2(r) = 0;
        all.islrec3(r) = 0;
        all.islrec4(r) = 0;
    }
    if (takesPartInMerge(id)) tieCandidateEnd(n, lev, merged);
}

}  // namespace

void dopsslur(int levnote, int inote, int iv, int kvinst, bool lbmopen, int levmid, std::string& texlineq,
              int& lentexln, char ulbeam, int& levslurtop, float durpos) {
    levslurtop = 0;
    const SlurNote n = slurNote(levnote, inote, iv, kvinst, lbmopen, levmid, ulbeam, durpos);
    // Set by an end and read by later starts at this note, so the order of the list matters.
    bool merged = false;
    if (commidi.ismidion) comslm.istiechn = false;
    for (int i = 1; i <= all.nslrec; ++i) {
        if (!recordOfNote(i, n)) continue;
        if (flagOn(all.islrec1(i), field::lslstart)) {
            writeStart(i, n, merged, texlineq, lentexln, levslurtop);
        } else {
            writeEnd(i, n, merged, texlineq, lentexln, levslurtop);
        }
    }
    compactSlurList();
}

}  // namespace zvk
