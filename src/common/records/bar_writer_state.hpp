// The bar writer's working tables that the note writers share: the levels a beam's notes must clear, the shifts of grace groups and clefs.
#pragma once

#include "common/capacities.hpp"
#include "common/table.hpp"

namespace zvk {

struct Barwork {
    // Levels the ornamented, chord and dynamic-marked notes of the beam being
    // written must clear, in beam order, and each voice's next entry.
    Table2<int, 1, kMaxStaves, 1, kNotesPerVoice, "levused"> levused;
    Table<int, 1, kMaxStaves, "nlevused"> nlevused;
    // Leftward shift of each grace group of the block, points.
    Table<float, 1, kGraceGroups, "graceshft"> graceshft;
    // Room in front of a clef change inside the bar, per staff, points.
    Table<float, 1, kMaxStaves, "clefshft"> clefshft;
};

inline constinit Barwork barwork;

}  // namespace zvk
