// A bar's note list and spacing segments remembered by its notes: bars whose voices have the same notes list and segment alike.
#pragma once

#include <array>
#include <cstdint>

#include "common/capacities.hpp"
#include "pass2/beam_grouping.hpp"

namespace zvk {

// Notes of all voices together in a bar the memo keeps (a bar with more is
// laid out afresh each time).
inline constexpr int kListMemoNotes = 48;

// Everything the list and its segments are built from: the bar length, the
// tolerance, the voices in scan order with their notes' count, and a word
// for each note, voice after voice (its duration and the marks that end a
// segment there). Only the first nvoices voices and nwords words count. It
// is built in that order: start, then each voice followed by its notes'
// words; the hash is worked out as it is built.
struct BarListKey {
    int lenbar = 0;
    std::uint32_t tolBits = 0;
    int nvoices = 0;
    std::array<int, kMaxStaves> voice{};
    std::array<int, kMaxStaves> notes{};
    int nwords = 0;
    std::array<std::uint32_t, kListMemoNotes> words{};
    std::uint32_t hash = 0;

    void start(int bar, std::uint32_t tol) {
        lenbar = bar;
        tolBits = tol;
        nvoices = 0;
        nwords = 0;
        hash = 0;
        mix(static_cast<std::uint32_t>(bar));
        mix(tol);
    }
    // False when the memo has no room for the voice's notes.
    bool addVoice(int ivx, int count) {
        if (nvoices >= kMaxStaves || count < 0 || count > kListMemoNotes - nwords) return false;
        voice[static_cast<std::size_t>(nvoices)] = ivx;
        notes[static_cast<std::size_t>(nvoices)] = count;
        ++nvoices;
        mix(static_cast<std::uint32_t>(ivx));
        mix(static_cast<std::uint32_t>(count));
        return true;
    }
    // (Room for it was made by its voice.)
    void addWord(std::uint32_t word) {
        words[static_cast<std::size_t>(nwords++)] = word;
        mix(word);
    }
    bool sameAs(const BarListKey& other) const;

private:
    void mix(std::uint32_t value) { hash = (hash ^ value) * 2654435761U; }
};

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

// Sets of a few slots each; a bar goes to the set its hash chooses and
// takes over the set's slots in turn. Keys are compared in full.
class BarListMemo {
public:
    // The layout kept for the key, or nullptr.
    BarListLayout* find(const BarListKey& key);
    // The slot for the key (not kept yet), its key set: the caller fills in
    // its layout.
    BarListLayout& keep(const BarListKey& key);

private:
    static constexpr int kSets = 8;
    static constexpr int kWays = 4;
    struct Slot {
        bool used = false;
        BarListKey key;
        BarListLayout value;
    };
    struct Set {
        std::array<Slot, kWays> slots{};
        int next = 0;  // the slot the next bar kept takes
    };
    static std::size_t setOf(std::uint32_t hash) { return hash >> 29; }
    std::array<Set, kSets> sets_{};
};

}  // namespace zvk
