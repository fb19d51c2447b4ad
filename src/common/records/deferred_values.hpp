// The hard-space widths resolved at each system end, and the flags for the extra macro files the TeX file inputs.
#pragma once

#include "common/growing_table.hpp"

namespace zvk {

// The resolved widths in pt of the hard-space placeholder lines of the
// whole TeX body, in body order; nhardsp counts them (0 at the start of
// the pass).
struct Comhsp {
    GrowingTable<float, "hardspval"> hardspval;
    int nhardsp = 0;
};

// 1 once a dotted short-note macro was written ("\input musixpoi").
struct Compoi {
    int ipoiused = 0;
};

// 1 once a beam of more than four levels was written ("\input musixbbm").
struct Combbm {
    int ibbmused = 0;
};

inline constinit Comhsp comhsp;
inline constinit Compoi compoi;
inline constinit Combbm combbm;

// Appends the next resolved hard-space width (entry nhardsp + 1).
inline void appendHardspval(float width) { comhsp.hardspval.append(width, comhsp.nhardsp); }

}  // namespace zvk
