// Writing the Standard MIDI File.
#pragma once

#include <ostream>
#include <string>

namespace zvk {

// Writes the whole MIDI file from the track buffers to `midiFile`.
void writemidi(const std::string& jobnameq, int lenjob, std::ostream& midiFile);

}  // namespace zvk
