// The MIDI file writer. Only its entry exists in this build: it says so and stops.
#include "midi/midi_file.hpp"

#include "common/console.hpp"
#include "common/stop.hpp"

namespace zvk {

void writemidi(const std::string& /*jobnameq*/, int /*lenjob*/, std::ostream& /*midiFile*/) {
    printl("The MIDI writer is not built yet: no MIDI file is written");
    stop1();
}

}  // namespace zvk
