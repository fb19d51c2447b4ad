// The bar writer: one bar as MusiXTeX note groups, segment by segment and staff by staff.
#pragma once

#include "pass2/bar_layout.hpp"
#include "pass2/preamble.hpp"

namespace zvk {

void make2bar(int ninstr, BarArrays& bar, ClefTable& clefsymq);

// Until the bar writer is built, a test may stand in for it.
using BarWriter = void (*)(int ninstr, BarArrays& bar, ClefTable& clefsymq);
void setBarWriterForTests(BarWriter writer);

}  // namespace zvk
