// Writing the Standard MIDI File.
#pragma once

#include <string>

namespace zvk {

// The whole Standard MIDI File (format 1, 240 ticks per quarter note) made
// from the track buffers: the header chunk, the conductor track with the
// text event naming jobnameq (lenjob characters), then one track per note
// channel with its program, pan and instrument name. Prints a "MIDI
// instrument" line per channel and the bytes used on console and log.
// Staff counts of the instruments that do not add up to the staves the
// tracks were assigned for, or tracks that do not match the staves' lines,
// end the run with "Screwup!" before anything is printed.
std::string writemidi(const std::string& jobnameq, int lenjob);

}  // namespace zvk
