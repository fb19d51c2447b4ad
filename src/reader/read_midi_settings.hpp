// The second pass's MIDI command symbol "I": the item as getnote hands it over.
#pragma once

namespace zvk {

// Reads the MIDI commands after the "I" just taken at all.iccol of
// all.srclineq, calling getmidi outside check mode with nstaves, nbarsblk,
// lbarcur and metden. Returns with iccol on the blank that ends them.
void readMidiItem();

}  // namespace zvk
