// The second pass's global option symbol "A": the item as getnote hands it over.
#pragma once

namespace zvk {

// Reads the option symbol whose "A" has just been taken at all.iccol of
// all.srclineq. Ends the symbol after "T" as the first pass does (the next
// character is then a new item), at a blank, and at "N" or "R" with iccol
// set to 128. Its TeX lines are written only while comlast.texout is set.
void readOptionsItem();

}  // namespace zvk
