// A bar's note list and spacing segments remembered by its notes: bars whose voices have the same notes list and segment alike.
#pragma once

#include <array>
#include <cstdint>

#include "common/bar_notes_memo.hpp"
#include "common/capacities.hpp"
#include "pass2/beam_grouping.hpp"

namespace zvk {

// Notes of all voices together in a bar the memo keeps (a bar with more is
// laid out afresh each time).
inline constexpr int kListMemoNotes = 48;

// Everything the list and its segments are built from: the bar length, the
// tolerance, the voices in scan order with their notes' count, and a word
// for each note, voice after voice (its duration and the marks that end a
// segment there).
using BarListKey = BarNotesKey<std::uint32_t, kListMemoNotes>;

// Beam groups of a bar whose voices' automatic beams the memo keeps.
inline constexpr int kListMemoGroups = 16;

// The automatic beams of one voice of a bar, with the beam groups, the beam
// kind and the forced beams' slots they were chosen under.
struct VoiceBeams {
    bool keepable = false;  // every note of the voice is in the bar's list
    bool known = false;     // the beams below were chosen
    int ngrpbar = 0;
    int kind = 0;
    std::array<std::uint32_t, kListMemoGroups> mapfb{};
    BeamChoice chosen;
};

// What building a bar's list and segments leaves: the entries (voice, note,
// start, spacing duration, time to the next entry) and the segments (first
// and last entry, start, elemental duration, squeeze), in order; and the
// voices' automatic beams as they are found.
struct BarListLayout {
    int nlist = 0;
    std::array<int, kListMemoNotes> ivx{};
    std::array<int, kListMemoNotes> ip{};
    std::array<float, kListMemoNotes> tpos{};
    std::array<float, kListMemoNotes> durpos{};
    std::array<float, kListMemoNotes> dtpos{};
    int nseg = 0;
    std::array<int, kListMemoNotes> segbeg{};
    std::array<int, kListMemoNotes> segend{};
    std::array<float, kListMemoNotes> tsegbeg{};
    std::array<float, kListMemoNotes> segdur{};
    std::array<float, kListMemoNotes> sqzseg{};
    // The automatic beams of the voices, in scan order, once chosen.
    std::array<VoiceBeams, kMaxStaves> beams{};
};

// The layouts of the bars met last.
using BarListMemo = BarNotesMemo<BarListKey, BarListLayout>;

}  // namespace zvk
