// The elastic spacing function of both passes, the squeeze of an interval and the effective length of a note.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "common/capacities.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/pass1_layout.hpp"

namespace zvk {

// Plain elastic space of an interval of tdur 64ths: the square root of tdur / 2.
float f1eon(float tdur);

// Elastic space of an interval under the given spacing parameters, worked out anew.
float feonComputed(float tdur, float flatexp, float flatscal);

// The spaces already worked out: a system has only a few distinct intervals,
// asked for again and again. A slot holds the space of one interval, bit for
// bit, under the spacing parameters in force when it was filled; a change of
// the parameters (again bit for bit) starts a new generation, and slots of an
// older one are worked out afresh.
class SpaceMemo {
public:
    float get(float tdur, float flatexp, float flatscal) {
        const std::uint32_t exp = std::bit_cast<std::uint32_t>(flatexp);
        const std::uint32_t scal = std::bit_cast<std::uint32_t>(flatscal);
        if (exp != exp_ || scal != scal_) {
            exp_ = exp;
            scal_ = scal;
            if (++generation_ == 0) {
                // After four thousand million changes: every slot is old.
                slots_.fill(Slot{});
                generation_ = 1;
            }
        }
        const std::uint32_t key = std::bit_cast<std::uint32_t>(tdur);
        Slot& s = slots_[(key * 2654435761U) >> (32 - kSlotBits)];
        if (s.generation != generation_ || s.key != key) {
            s.value = feonComputed(tdur, flatexp, flatscal);
            s.key = key;
            s.generation = generation_;
        }
        return s.value;
    }

private:
    static constexpr int kSlotBits = 6;
    struct Slot {
        std::uint32_t generation = 0;  // 0: never filled
        std::uint32_t key = 0;
        float value = 0.0f;
    };
    // The parameters of the current generation (no slot is filled before
    // the first call sets them).
    std::uint32_t exp_ = 0;
    std::uint32_t scal_ = 0;
    std::uint32_t generation_ = 1;
    std::array<Slot, std::size_t{1} << kSlotBits> slots_{};
};
inline SpaceMemo spaceMemo;

// Elastic space of an interval under the current system's spacing function (record comeon).
inline float feon(float tdur) { return spaceMemo.get(tdur, comeon.flatexp, comeon.flatscal); }

// Squeeze of an interval of length tint that starts at entry ipos of a time-ordered list of
// npos entries: tint over the shortest duration among the entries that start no later than
// entry ipos and still sound at the interval's end (1000 when none does).
template <class Durs, class Starts>
inline float getsquez(int ipos, int npos, float tint, const Durs& tdurs, const Starts& tstarts) {
    const float tol = comtol.comptol;
    const float tstart = tstarts(ipos);
    const float tend = tstart + tint;
    const float latestStart = tstart + tol;
    const float earliestEnd = tend - tol;
    float tmin = 1000.0f;
    for (int i = 1; i <= npos; ++i) {
        const float ti = tstarts(i);
        if (ti > latestStart) break;
        const float di = tdurs(i);
        if (ti + di > earliestEnd && di < tmin) tmin = di;
    }
    return tint / tmin;
}

// Ends the run when an xtuplet has no closing note with its total.
[[noreturn]] void fnoteWithoutTotal();

inline constexpr int kTupletDoubledBit = 18;  // the note counts two units of its xtuplet
inline constexpr int kTupletDottedBit = 27;   // the note takes 3/2 of a unit and the next one 1/2

// The share of note inote inside its xtuplet (fnote's rare case, kept out of line).
template <class Durs, class Flags>
[[gnu::noinline]] float fnoteInXtuplet(const Durs& idurs, int ivoice, int inote, const Flags& iflagsw) {
    auto flag = [&](int n, int bit) { return ((iflagsw(ivoice, n) >> bit) & 1) != 0; };
    int ifirst = 1;
    for (int j = inote - 1; j >= 1; --j) {
        if (idurs(ivoice, j) != 0) {
            ifirst = j + 1;
            break;
        }
    }
    int ilast = 0;
    for (int j = inote; j <= kNotesPerVoice; ++j) {
        if (idurs(ivoice, j) != 0) {
            ilast = j;
            break;
        }
    }
    if (ilast == 0) fnoteWithoutTotal();
    int nunits = ilast - ifirst + 1;
    for (int j = ifirst; j <= ilast; ++j) {
        if (flag(j, kTupletDoubledBit)) ++nunits;
    }
    const float base = static_cast<float>(idurs(ivoice, ilast)) / static_cast<float>(nunits);
    if (flag(inote, kTupletDoubledBit)) return 2.0f * base;
    if (flag(inote, kTupletDottedBit)) return 1.5f * base;
    if (inote > 1 && flag(inote - 1, kTupletDottedBit)) return 0.5f * base;
    return base;
}

// Effective duration in 64ths of note inote of voice ivoice: its stored duration, or inside an
// xtuplet (notes of duration 0 closed by a note that holds the group's total) its share of the total.
template <class Durs, class Flags>
inline float fnote(const Durs& idurs, int ivoice, int inote, const Flags& iflagsw) {
    const int idur = idurs(ivoice, inote);
    if (idur > 0 && (inote == 1 || idurs(ivoice, inote - 1) != 0)) return static_cast<float>(idur);
    return fnoteInXtuplet(idurs, ivoice, inote, iflagsw);
}

}  // namespace zvk
