// The second pass's macro commands: recording, saving and playing.
#pragma once

namespace zvk {

// Reads the macro command whose "M" has just been taken at all.iccol of
// all.srclineq: "MR" records, "MS" saves (skipping the macro's text), "MP"
// starts playing; the terminating "M" of a recording does nothing.
void readMacroItem();

}  // namespace zvk
