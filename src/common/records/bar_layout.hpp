// The bar layout's records: the size of the bar list, the spacing segments, the beam kind, the adjusted positions.
#pragma once

#include "common/capacities.hpp"
#include "common/table.hpp"

namespace zvk {

struct Comntot {
    int nbarlist = 0;  // entries of the bar's time-ordered note list
};

// Spacing segments of the bar being written (the bar writer adds its
// end-of-bar members).
struct Comnsp {
    Table<float, 1, kSpacingSegments, "segdur"> segdur;  // elemental duration of segment l, 64ths
    int nsegbar = 1;                                     // segments of the bar
    Table<bool, 1, kMaxStaves, "lrestfer"> lrestfer;     // a full-bar rest of the voice carries a fermata

    // What the bar writer leaves for the next bar start.
    Table<float, 1, kMaxStaves, "durlast"> durlast;  // spacing duration of the voice's last note in the bar
    Table<float, 1, kMaxStaves, "spafter"> spafter;  // space wanted after that note, note-head widths
    int iendsp = 0;          // 1: some voice wants space at the end of the bar
    float gaftroom = 0.0f;   // elastic room from the widest unfitting after-grace group to the bar end
    float gaftwid = 0.0f;    // width of that group, points (0: none)
    Table2<int, 1, kMaxStaves, 1, 2, "ivmxprev"> ivmxprev;  // ivmx at the end of the bar
    Table<int, 1, kMaxStaves, "nvmxprev"> nvmxprev;         // nvmx at the end of the bar
};


struct Combeam {
    int ibmkind = 1;  // beam kind of the meter: selects the column of the beam masks
};

// Note positions from the bar's start, elemskip units, as later adjusted.
struct Comeskz2 {
    Table2<float, 1, kMaxStaves, 1, kNotesPerVoice, "eskzadj"> eskzadj;
};

inline constinit Comntot comntot;
inline constinit Comnsp comnsp;
inline constinit Combeam combeam;
inline constinit Comeskz2 comeskz2;

}  // namespace zvk
