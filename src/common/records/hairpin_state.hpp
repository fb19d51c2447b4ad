// The hairpin open in each voice: the level chosen for its start and the start's typed offset.
#pragma once

#include "common/capacities.hpp"
#include "common/table.hpp"

namespace zvk {

struct Comhairpin {
    Table<int, 1, kMaxStaves, "levhpst"> levhpst;  // level written for the start of the voice's open hairpin
    Table<int, 1, kMaxStaves, "ihpstdy"> ihpstdy;  // typed vertical offset of that start (0: none)
    // PostScript mode: a start whose level placeholder still waits for its end.
    Table<int, 1, kMaxStaves, "lhpopen"> lhpopen;
};

inline constinit Comhairpin comhairpin;

}  // namespace zvk
