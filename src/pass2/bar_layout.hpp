// The bar layout: the bar's time-ordered note list, its spacing segments, note positions and beam plan.
#pragma once

#include "common/capacities.hpp"
#include "common/table.hpp"
#include "pass2/beam_grouping.hpp"

namespace zvk {

// What the layout of a bar hands to the bar writer (owned by the second
// pass's driver).
struct BarArrays {
    float tbaroff = 0.0f;  // start of the bar from the start of the block, 64ths
    Table<float, 1, kBarListEntries, "tsegbeg"> tsegbeg;   // start of segment l
    Table<float, 1, kBarListEntries, "sqzseg"> sqzseg;     // squeeze of segment l
    Table<int, 1, kBarListEntries, "ndxsegbeg"> ndxsegbeg;  // first entry of segment l
    Table<int, 1, kBarListEntries, "ndxsegend"> ndxsegend;  // last entry of segment l
    Table<int, 1, kMaxStaves, "isbarrest"> isbarrest;      // the voice has a full-bar rest
    BeamCountTable nbeamgrp;                               // beams of each voice
};

void make1bar(int ngrpbar, BarArrays& bar);

}  // namespace zvk
