// The first pass's scanner branch for forced line, page and movement breaks.
#pragma once

namespace zvk {

// "L", just read: a forced line break, optionally with a page break and a
// movement break with its options; fills the break tables of compage.
// Leaves the column on the blank that ends the symbol.
void scanForcedBreak();

}  // namespace zvk
