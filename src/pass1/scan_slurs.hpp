// The first pass's check of slur and tie symbols "s", "t", "(", ")", "{", "}".
#pragma once

namespace zvk {

// Reads and checks the options of a slur or tie symbol whose first
// character `symbol` has just been read, up to the blank that ends it.
void scanSlur(char symbol);

}  // namespace zvk
