// The first pass's check of the arpeggio mark "?".
#pragma once

namespace zvk {

// Checks an arpeggio mark whose "?" has just been read: a blank, or "-"
// and the number of its shift. Also serves marks inside xtuplets.
void scanArpeggio();

}  // namespace zvk
