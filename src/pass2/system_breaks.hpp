// System and page breaks, movements, and the stretch of every system.
#pragma once

#include "pass2/pass2_driver.hpp"

namespace zvk {

// The stretch of the system now ending: its final points per elastic unit.
// In a dry pass a system with no elastic room left counts as infinitely
// stretched; in the writing pass it ends the run with a message.
float systemStretch();

// Turns the system's queued amounts and hard spaces into values with its
// stretch, and clears the system's sums.
void resolveSystem(float stretch);

// The first bar of a system: the finished system closed and its stretch
// stored, the break TeX, the new system's values loaded.
void startSystem(StretchTable& stretchsys);

// The equal-spacing marks at a system start.
void equalSpacingMarks();

}  // namespace zvk
