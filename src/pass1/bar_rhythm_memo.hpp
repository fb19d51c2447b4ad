// A bar's measurement remembered by its rhythm: bars whose voices have the same notes' durations measure alike.
#pragma once

#include <array>

#include "common/bar_notes_memo.hpp"
#include "common/capacities.hpp"

namespace zvk {

// Notes of all voices together in a bar the memo keeps (a bar with more is
// measured afresh each time).
inline constexpr int kRhythmNotes = 48;

// Everything a bar's measurement reads: the bar length, the tolerance, the
// voices in staff order with their notes' count, and the notes' durations,
// voice after voice.
using BarRhythm = BarNotesKey<int, kRhythmNotes>;

// One spacing segment as the measurement files it, with the bar's elastic
// length and shortest unsqueezed interval as they stand once it is filed.
struct BarSegment {
    float tint = 0.0f;
    float sqz = 0.0f;
    int nunits = 0;
    float elbarAfter = 0.0f;
    float tminAfter = 0.0f;
};

// What a bar's measurement leaves: its events and its segments in order.
struct BarMeasure {
    int nev = 0;
    std::array<int, kRhythmNotes> evvoice{};
    std::array<int, kRhythmNotes> evnote{};
    std::array<float, kRhythmNotes> evtime{};
    std::array<float, kRhythmNotes> evspan{};
    int nseg = 0;
    std::array<BarSegment, kRhythmNotes> segs{};
};

// The measurements of the rhythms met last.
using BarRhythmMemo = BarNotesMemo<BarRhythm, BarMeasure>;

}  // namespace zvk
