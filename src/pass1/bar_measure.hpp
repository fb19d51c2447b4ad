// Measuring one bar of the first pass: its events, spacing segments and
// elastic length.
#pragma once

namespace zvk {

// Measures bar ibar1 of the block just scanned (its notes at the front of
// each voice's note arrays) and appends its spacing segments to the
// piece's list.
void makeabar();

// Files a closed segment of nunitsg units of interval tintsg and squeeze
// sqzsg into bar ibarcnt's part of the segment list, adding to an entry of
// the same interval and squeeze when the bar has one.
void catspace(float tintsg, float sqzsg, int nunitsg);

}  // namespace zvk
