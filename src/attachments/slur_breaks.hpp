// PostScript slurs and ties open at a line end: ended before the break and restarted after it.
#pragma once

namespace zvk {

// ending: true before the break TeX (the open slurs and ties end at the line
// end), false after it (they start again on the new line).
void linebreakties(bool ending);

}  // namespace zvk
