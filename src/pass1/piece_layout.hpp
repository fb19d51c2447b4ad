// Dividing the measured bars into systems and pages, and handing the
// layout to the second pass.
#pragma once

#include <string>

#include "common/capacities.hpp"
#include "common/table.hpp"
#include "pass1/pass1_driver.hpp"

namespace zvk {

// What the first pass's driver keeps of the scan for the layout.
struct Pass1Piece {
    Table<float, 1, 4000, "elbars"> elbars;  // elastic length of each bar, with the space after its bar line
    Table<int, 1, 4000, "mtrbar"> mtrbar;    // 1: the bar opens a block that changed the meter
    int lfigon1 = 0;                         // figure drops on
    bool lclefgap = false;                   // the header clef line starts with "t"
};

// At the end of the input: systems per page, bars per system (computed when
// isfirst, else taken from nbarpsys), page layout, each system's widths and
// spacing, and the hand-over files, written and rewound.
void layoutPiece(const std::string& jobnameq, int lenjob, bool isfirst, SystemTable& nbarpsys,
                 const Pass1Piece& piece);

}  // namespace zvk
