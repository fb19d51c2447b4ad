// The first pass's range check of the shifts typed on a chord note: the
// dot shift after "d" and the accidental shift after "f", "s", "n" or "A".
#pragma once

namespace zvk {

// Refuses, at column icolumn (the number's last character), a shift that
// the chord note's shift word cannot hold. `after` is the option the shift
// follows ("d" for the dot, else the accidental); `horizontal` tells the
// second number (or a "<"/">" shift) from the first; `value` is the shift
// with its sign. Also serves chord notes inside xtuplets.
void checkChordShift(char after, bool horizontal, float value, int icolumn);

}  // namespace zvk
