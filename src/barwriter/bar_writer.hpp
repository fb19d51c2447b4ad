// The bar writer: one bar as MusiXTeX note groups, segment by segment and staff by staff.
#pragma once

#include "pass2/bar_layout.hpp"
#include "pass2/preamble.hpp"

namespace zvk {

void make2bar(int ninstr, BarArrays& bar, ClefTable& clefsymq);

// A test of the driver may stand in for the bar writer (nullptr: the bar
// writer itself).
using BarWriter = void (*)(int ninstr, BarArrays& bar, ClefTable& clefsymq);
void setBarWriterForTests(BarWriter writer);

}  // namespace zvk
