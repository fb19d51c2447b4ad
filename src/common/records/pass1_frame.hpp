// The first pass's memory of the frame commands within and between input
// blocks: clef entries and volta texts of the block, and a closing "Rz"
// that waits for a movement break in the next block.
#pragma once

#include "common/capacities.hpp"
#include "common/table.hpp"
#include "common/text.hpp"

namespace zvk {

struct C1omframe {
    // Clef entries of each staff in this block (entry 1 is the clef in
    // force at the block start), as the second pass will store them.
    Table<int, 1, kMaxStaves, "nclef1"> nclef1 = Table<int, 1, kMaxStaves, "nclef1">::filled(1);
    int nvolta1 = 0;  // volta texts given in this block
    // An "Rz" that was the last symbol of voice 1's line: its line, its
    // line number, column and bar, and whether it ended this block or the
    // previous one.
    bool rzthisblk = false;
    bool rzlastblk = false;
    Line rzlineq;
    int rzlineno = 0;
    int rzcol = 0;
    int rzbar = 0;
};

inline constinit C1omframe c1omframe;

}  // namespace zvk
