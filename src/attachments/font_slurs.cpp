// Slurs and ties drawn with the music font: their starts and ends at a note, and the end of a grace group's slur.
#include <cstdlib>
#include <string>

#include "attachments/slur_common.hpp"
#include "attachments/slurs.hpp"
#include "barwriter/tex_line.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

constexpr int kPlainTie = 1;   // id of a tie typed with "t"
constexpr int kNoId = 32;      // id of a slur or tie typed without a letter
constexpr int kRestLevel = 60;  // levels above this (and 0) are rest codes

bool isRestLevel(int lev) { return lev == 0 || lev > kRestLevel; }

// A tie "t" and an unnamed slur that both start, or both end, at one level
// of this note: the tie is then moved one level away from the note.
bool tieBesideSlur(const SlurNote& n) {
    // The note's tie flag is tested first, so a note without a tie skips the search through the
    // records.
    if (!flagOn(n.marknote, field::ltienote)) return false;
    int tie = 0;
    int slur = 0;
    for (int i = 1; i <= all.nslrec; ++i) {
        if (!recordOfNote(i, n)) continue;
        const int id = getField(all.islrec1(i), field::islid);
        // Just the first tie and the first unnamed slur of the note are compared, even if it has
        // more.
        if (id == kPlainTie && tie == 0) tie = i;
        if (id == kNoId && slur == 0) slur = i;
    }
    if (tie == 0 || slur == 0) return false;
    // Level and direction must both agree: a tie ending where a slur starts does not count.
    return getField(all.islrec2(tie), field::isllev) == getField(all.islrec2(slur), field::isllev) &&
           flagOn(all.islrec1(tie), field::lslstart) == flagOn(all.islrec1(slur), field::lslstart);
}

// Level of the slur point and whether it counts for the upward slur level.
bool countsAsTop(std::int32_t w2, int lev) { return !flagOn(w2, field::lslcrd) || lev == comtrill.levcrdmax; }

void writeStart(int i, const SlurNote& n, bool besideSlur, bool merged, std::string& texlineq, int& lentexln,
                int& levslurtop) {
    // A working copy: the slot is set in it, and it must be stored back before the end is written,
    // because the end needs that slot.
    std::int32_t w1 = all.islrec1(i);
    const std::int32_t w2 = all.islrec2(i);
    const int id = getField(w1, field::islid);
    int dy = fieldValue(w2, field::isldy32);
    int dx = fieldValue(w2, field::isldx64);
    const int lev = getField(w2, field::isllev);
    // A start has no other level to use, so a rest stops the run here. An end on a rest borrows
    // the level of its start instead.
    if (isRestLevel(lev)) {
        consoleWrite("\n");
        printl("Cannot start slur on a rest");
        stop1();
    }
    const char side = startSide(n, w1, lev);
    int tieShift = 0;
    if (id == kPlainTie && besideSlur) tieShift = side == 'u' ? 1 : -1;
    dy += ornamentClearance(n, side);
    // Slots are bits of comslur.isluruse; the one taken here stays in use until writeEnd clears
    // it.
    const int slot = takeSlot();
    setField(w1, field::islslot, slot);

    if (n.stemup && side == 'u' && n.durpos < 63.0f) dx += 8;
    // Ties sit one level nearer the note than slurs and start 8 further along. An upper tie on a
    // stem-up note with durpos below 63 already has the 8 from the line above, so it is not added
    // twice.
    if (flagOn(w2, field::lsltie)) {
        if (side == 'd') {
            dy += 1;
            dx += 8;
        } else {
            dy -= 1;
            if (!n.stemup || n.durpos >= 63.0f) dx += 8;
        }
    }
    dx += chordHeadShift(n, w2, lev, side);

    // An upper tie beside a slur, with the tie flag and no other shift, goes from level 25 to 25 +
    // 1 - 1 = 25.
    const int level = lev + tieShift + dy;
    std::string text = flagOn(w2, field::lsldot) ? "\\dotted" : "";
    // The macro depends on whether dx is 0, so every horizontal shift must be added before this
    // point.
    text += dx == 0 ? std::string("\\islur") + side : std::string("\\is") + side;
    appendSlurNumberText(text, slot);
    appendPitchText(text, level, n.levmid);
    appendOffsetText(text, dx);
    // Slurs on inner chord notes do not count. If several qualify, the last one written sets
    // levslurtop, even when an earlier one was higher.
    if (side == 'u' && countsAsTop(w2, lev)) {
        levslurtop = level;
        raiseBarNumber(n, level, id);
    }
    addstr(text, texlineq, lentexln);
    // The record no longer names a note but stays in the list, since the end still reads its
    // level.
    setField(w1, field::islip, 0);
    all.islrec1(i) = w1;
    if (id == kNoId) tieCandidateStart(n, lev, merged);
}

void writeEnd(int i, const SlurNote& n, bool besideSlur, bool& merged, std::string& texlineq, int& lentexln,
              int& levslurtop) {
    // The values are copies, so changing dx and dy leaves the records alone; j is the record of
    // the matching start.
    auto [w1, w2, w3, id, dy, dx, lev, j, slot, side] = readSlurEnd(i);
    if (isRestLevel(lev)) lev = getField(all.islrec2(j), field::isllev);

    if (flagOn(w3, field::lslshape)) {
        int h = fieldValue(w3, field::islcurv);
        // A lower slur needs a negative curvature whatever sign was stored: 4 becomes -4 and is
        // written {-4}, while 0 to 9 go without braces.
        if (side == 'd') h = -std::abs(h);
        std::string shape = flagOn(w3, field::lslcolon) ? "\\curve" : "\\midslur";
        shape += h >= 0 && h <= 9 ? std::string(1, chax(48 + h)) : "{" + fmtNum(h) + "}";
        if (flagOn(w3, field::lslcolon)) {
            shape += chax(48 + getField(w3, field::islmid1));
            shape += chax(48 + getField(w3, field::islmid2));
        }
        // The shape goes out ahead of the ending macro, whose slur it changes.
        addstr(shape, texlineq, lentexln);
    }

    if (!n.stemup && side == 'd' && n.durpos < 63.0f) dx -= 8;
    if (flagOn(w2, field::lsltie)) {
        if (side == 'u') {
            dx -= 8;
            dy -= 1;
        } else {
            dy += 1;
            if (n.stemup || n.durpos > 63.0f) dx -= 8;
        }
    }
    dx += chordHeadShift(n, w2, lev, side);

    std::string text = dx == 0 ? "\\tslur" : "\\ts";
    appendSlurNumberText(text, slot);
    dy += ornamentClearance(n, side);
    int tieShift = 0;
    if (id == kPlainTie && besideSlur) tieShift = side == 'u' ? 1 : -1;
    const int level = lev + tieShift + dy;
    appendPitchText(text, level, n.levmid);
    appendOffsetText(text, dx);
    if (side == 'u' && countsAsTop(w2, lev)) {
        levslurtop = level;
        dropBarNumber(n, id);
    }
    addstr(text, texlineq, lentexln);
    // Frees the slot for later slurs; slot 3, for example, clears the bit of value 8.
    comslur.isluruse &= ~(1 << slot);
    // Start and end records are blanked, not removed, because doslur is still walking the list by
    // index.
    all.islrec1(i) = 0;
    all.islrec2(i) = 0;
    all.islrec3(i) = 0;
    all.islrec1(j) = 0;
    all.islrec2(j) = 0;
    if (id == kNoId) tieCandidateEnd(n, lev, merged);
}

}  // namespace

// Goes through the records of this note in list order and writes each as a start or an end. The
// tie-beside-slur test is made once beforehand, as writing an end blanks records it would need.
void doslur(int levnote, int inote, int iv, int kvinst, bool lbmopen, int levmid, std::string& texlineq,
            int& lentexln, char ulbeam, int& levslurtop, float durpos) {
    levslurtop = 0;
    const SlurNote n = slurNote(levnote, inote, iv, kvinst, lbmopen, levmid, ulbeam, durpos);
    const bool besideSlur = tieBesideSlur(n);
    // Shared by the records of this note: an end can change it, and an unnamed start later in the
    // list sees the result.
    bool merged = false;
    if (commidi.ismidion) comslm.istiechn = false;
    for (int i = 1; i <= all.nslrec; ++i) {
        if (!recordOfNote(i, n)) continue;
        if (flagOn(all.islrec1(i), field::lslstart)) {
            writeStart(i, n, besideSlur, merged, texlineq, lentexln, levslurtop);
        } else {
            writeEnd(i, n, besideSlur, merged, texlineq, lentexln, levslurtop);
        }
    }
    // Blanked records are dropped here, once no loop index depends on their positions.
    compactSlurList();
}

void endslur(bool isstemup, bool isgrdown, int levnote, int ilevadj1, int islurno, int ilevadj2, int levmid,
             std::string& texlineq, int& lentexln, bool fontslur) {
    // A stem-down main note after a group that is not down gets the slur end moved left, by .6
    // with font slurs and .8 otherwise. The slot's bit in isluruse is not touched here.
    const bool shifted = !isstemup && !isgrdown;
    std::string text = shifted ? "\\ts" : "\\tslur";
    appendSlurNumberText(text, islurno);
    appendPitchText(text, levnote + ilevadj1 + ilevadj2, levmid);
    if (shifted) text += fontslur ? "{-.6}" : "{-.8}";
    addstr(text, texlineq, lentexln);
}

}  // namespace zvk
