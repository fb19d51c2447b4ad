// A bar's measurement remembered by its rhythm: bars whose voices have the same notes' durations measure alike.
#pragma once

#include <array>
#include <cstdint>

#include "common/capacities.hpp"

namespace zvk {

// Notes of all voices together in a bar the memo keeps (a bar with more is
// measured afresh each time).
inline constexpr int kRhythmNotes = 48;

// Everything a bar's measurement reads: the bar length, the tolerance, the
// voices in staff order with their notes' count, and the notes' durations,
// voice after voice. Only the first nvoices voices and ndurs durations count.
// It is built in that order: start, then each voice followed by its notes'
// durations; the hash is worked out as it is built.
struct BarRhythm {
    int lenbar = 0;
    std::uint32_t tolBits = 0;
    int nvoices = 0;
    std::array<int, kMaxStaves> voice{};
    std::array<int, kMaxStaves> notes{};
    int ndurs = 0;
    std::array<int, kRhythmNotes> durs{};
    std::uint32_t hash = 0;

    void start(int bar, std::uint32_t tol) {
        lenbar = bar;
        tolBits = tol;
        nvoices = 0;
        ndurs = 0;
        hash = 0;
        mix(static_cast<std::uint32_t>(bar));
        mix(tol);
    }
    // False when the memo has no room for the voice's notes (or it has none).
    bool addVoice(int ivx, int count) {
        if (nvoices >= kMaxStaves || count < 1 || count > kRhythmNotes - ndurs) return false;
        voice[static_cast<std::size_t>(nvoices)] = ivx;
        notes[static_cast<std::size_t>(nvoices)] = count;
        ++nvoices;
        mix(static_cast<std::uint32_t>(ivx));
        mix(static_cast<std::uint32_t>(count));
        return true;
    }
    // (Room for it was made by its voice.)
    void addDuration(int dur) {
        durs[static_cast<std::size_t>(ndurs++)] = dur;
        mix(static_cast<std::uint32_t>(dur));
    }
    // The durations of the voice just added, `count` of them from d on, as
    // addDuration adds them one by one; false, with the key left unfinished,
    // at the first one that is not positive.
    bool addDurations(const int* d, int count) {
        std::uint32_t h = hash;
        int* out = durs.data() + ndurs;
        for (int n = 0; n < count; ++n) {
            if (d[n] <= 0) return false;
            out[n] = d[n];
            h = (h ^ static_cast<std::uint32_t>(d[n])) * kMixFactor;
        }
        ndurs += count;
        hash = h;
        return true;
    }
    bool sameAs(const BarRhythm& other) const;

private:
    static constexpr std::uint32_t kMixFactor = 2654435761U;
    void mix(std::uint32_t value) { hash = (hash ^ value) * kMixFactor; }
};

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

// Sets of a few slots each; a rhythm goes to the set its hash chooses and
// takes over the set's slots in turn. Rhythms are compared in full.
class BarRhythmMemo {
public:
    // The measurement kept for the rhythm, or nullptr.
    const BarMeasure* find(const BarRhythm& key) const;
    // Keeps the measurement of the rhythm (not kept yet) in its set.
    void keep(const BarRhythm& key, const BarMeasure& measure);

private:
    static constexpr int kSets = 8;
    static constexpr int kWays = 4;
    struct Slot {
        bool used = false;
        BarRhythm key;
        BarMeasure value;
    };
    struct Set {
        std::array<Slot, kWays> slots{};
        int next = 0;  // the slot the next rhythm kept takes
    };
    static std::size_t setOf(std::uint32_t hash) { return hash >> 29; }
    std::array<Set, kSets> sets_{};
};

}  // namespace zvk
