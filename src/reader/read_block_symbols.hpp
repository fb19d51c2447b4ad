// The second pass's block, staff and page symbols: texts, meter, clef, key, repeats, voltas, titles, breaks.
#pragma once

#include "reader/read_notes.hpp"

namespace zvk {

void readHeaderText();       // "h"
void readLowerText();        // "l"
void skipToBlank();          // "w", "S": first-pass settings
void skipSpacingValue();     // "W"
void readMeterChange();      // "m"
void readClefChange();       // "C"
void readKeySymbol();        // "K"
void readRepeatSymbol();     // "R"
void readVolta();            // "V"
void toggleBassMiddleRule(); // "B"
void readTitle();            // "T"
void readPageHeader();       // "P"
void readBreakSymbol();      // "L": movement break and new layout

// A pair mark "." or "," standing alone: changes the voice's last note and
// tells how its second note is to be read.
PairPart readPairMark(char mark);

}  // namespace zvk
