// The elastic spacing function of both passes, the squeeze of an interval and the effective length of a note.
#pragma once

#include "common/capacities.hpp"
#include "common/records/constant_tables.hpp"

namespace zvk {

// Plain elastic space of an interval of tdur 64ths: the square root of tdur / 2.
float f1eon(float tdur);

// Elastic space of an interval under the current system's spacing function (record comeon).
float feon(float tdur);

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
