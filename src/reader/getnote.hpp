// The second pass's music reader: one item of the current voice per call.
#pragma once

namespace zvk {

// Reads one item of voice commvl.ivx from the line buffer at all.iccol of
// all.srclineq: skips blanks and "%" lines (copying the TeX comment lines
// whose column 3 holds "b", "B" or a digit to the body while TeX is written)
// and dispatches on the item's first character. Sets isinblock false after
// the "/" that ends the last line of the last staff. At the end of the input
// it returns at once (comget.endinput is set).
void getnote(bool& isinblock);

// Reads the items of the input block, as getnote one after another, until
// the "/" that ends the block's last line. False when the input ended
// first (comget.endinput is set).
bool readBlockItems();

}  // namespace zvk
