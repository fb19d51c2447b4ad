// Fetching header lines, which must not run past the stored input.
#pragma once

#include "common/text.hpp"

namespace zvk {

// The next stored line for a header reader; the run ends with a message
// when the input ends inside the header.
void fetchHeaderLine(Line& line);

}  // namespace zvk
