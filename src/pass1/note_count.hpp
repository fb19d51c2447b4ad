// The bookkeeping every note and rest of the first pass shares, and a plain note read inline.
#pragma once

#include "common/capacities.hpp"
#include "common/records/pass1_lists.hpp"
#include "common/records/pass1_state.hpp"
#include "driver/meter_fields.hpp"
#include "pass1/scan_list_limits.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

// The refusals of a note's bookkeeping (out of line: a note that passes
// its checks never calls them).
[[noreturn]] void refuseNoteAtBar(int letterCol);
[[noreturn]] void refuseNoteInVoice(int letterCol);
[[noreturn]] void refuseNoteInMultibarBar(int letterCol);
[[noreturn]] void refuseUnbeamableNote();

// What every note starts with, its letter in column letterCol: its place
// among the notes of voice ivx (returned) and its count in its bar.
inline int startNoteCount(int ivx, int letterCol) {
    if (c1omnotes.ibarcnt + a1ll.nbarblk + 1 > kMaxBars) refuseNoteAtBar(letterCol);
    int& count = a1ll.nnotes1(ivx);
    const int n = count + 1;
    if (n > kNotesPerVoice) refuseNoteInVoice(letterCol);
    count = n;
    countMainNote(letterCol);
    countBeamAtNote(letterCol);
    return n;
}

// In the bar of the block's multibar rest every line of music gives that
// rest and nothing else.
inline void checkNotInMultibarBar(int letterCol) {
    if (c1omnotes.ibarmrst1 > 0 && c1omnotes.ibarmrst1 == a1ll.nbarblk + 1) refuseNoteInMultibarBar(letterCol);
}

// The duration of a note with the carried duration code (of its own, not
// one of a pair nor a bar's rest): its value, lengthened by a double dot.
inline int plainNoteDuration(char dotq) {
    int dur = i1fnodur(c1omnotes.idurcode1, dotq);
    if (c1omnotes.lddot1 == 1) [[unlikely]] {
        dur = dur * 7 / 6;
        c1omnotes.lddot1 = 0;
    }
    return dur;
}

// The bar bookkeeping of a note of voice ivx that took the voice's time on
// from `before`, when it does not end well inside its bar: it ends the bar,
// spans a bar line, or the last bar ended with a group shift on.
void countNoteAtBarLine(int ivx, int before);

// Forced beam and bar bookkeeping of note n of voice ivx, of duration dur.
inline void countNoteTime(int ivx, int n, int dur) {
    if (c1omget.fbeamon1 && dur > 15 && !(n > 1 && a1ll.ndur1(ivx, n - 1) == 0)) refuseUnbeamableNote();
    int& timeblk = a1ll.itimeblk(ivx);
    const int before = timeblk;
    timeblk = before + dur;
    // A note that ends inside the bar it starts in, past its start, leaves
    // nothing else to do (one division tells it).
    const int within = before % a1ll.lenbar + dur;
    if (before >= 0 && dur >= 0 && within > 0 && within < a1ll.lenbar && !comkeys.lshftbar1) return;
    countNoteAtBarLine(ivx, before);
}

// What every note ends with: its duration and kind are stored, and its
// bar bookkeeping done. (Always inline, as the plain note is.)
[[gnu::always_inline]] inline void finishNoteCount(int ivx, int n, int dur, bool rest) {
    a1ll.ndur1(ivx, n) = dur;
    a1ll.isrest1(ivx, n) = rest;
    countNoteTime(ivx, n, dur);
    noteEndOfNote();
}

// A note or rest of its own whose letter has just been read, followed by
// the blank that ends it or by one duration digit and that blank (as
// nearly every note is): read and counted as scanNote reads it, without
// its option loop. False, with nothing read, for any other note. (A rest
// without a digit may take the whole bar: it is left to scanNote.)
// Always inline: in the scanner's symbol loop a note costs no call and no
// saving of registers.
[[gnu::always_inline]] inline bool scanPlainNote(char letter) {
    const int letterCol = scanCol();
    const char next = scanLine()(letterCol + 1);
    int blankCol = letterCol + 1;
    if (next != ' ') {
        if (!isDigitChar(next) || scanLine()(letterCol + 2) != ' ') return false;
        blankCol = letterCol + 2;
    } else if (letter == 'r') {
        return false;
    }
    c1omnotes.clefpend1 = false;
    const int ivx = c1ommvl.ivx1;
    const int n = startNoteCount(ivx, letterCol);
    if (next != ' ') c1omnotes.idurcode1 = next - '0';
    scanCol() = blankCol;
    checkNotInMultibarBar(letterCol);
    finishNoteCount(ivx, n, plainNoteDuration(' '), letter == 'r');
    return true;
}

}  // namespace zvk
