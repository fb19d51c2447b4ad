// Measuring one bar of the first pass: its events, spacing segments and
// elastic length.
#pragma once

namespace zvk {

// Measures bar ibar1 of the block just scanned (its notes at the front of
// each voice's note arrays) and appends its spacing segments to the
// piece's list.
void makeabar();

}  // namespace zvk
