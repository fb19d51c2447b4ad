// Reading the MIDI command symbol "I" in the second pass: the settings it stores and the events it adds.
#include "reader/read_midi_settings.hpp"

#include "common/records/per_note_store.hpp"
#include "midi/midi_commands.hpp"

namespace zvk {

void readMidiItem() {
    // The bar counts only number the messages of a check, which the first pass has made.
    getmidi(all.nstaves, all.srclineq, all.iccol, 0, 0, all.nbarsblk, all.lbarcur, all.metden, false);
}

}  // namespace zvk
