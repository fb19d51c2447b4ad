// The MIDI event writers. Only their entries exist in this build: they say so and stop.
#include "midi/midi_events.hpp"

#include "common/console.hpp"
#include "common/stop.hpp"

namespace zvk {

namespace {

[[noreturn]] void notBuilt() {
    printl("MIDI events are not built yet");
    stop1();
}

}  // namespace

void midievent(char /*evkindq*/, int /*ievval1*/, int /*ievval2*/) { notBuilt(); }

void addmidi(int /*ichan*/, int /*levpitch*/, int /*iacccode*/, int /*isigkey*/, float /*tdur64*/, bool /*isrest*/,
             bool /*issync*/) {
    notBuilt();
}

}  // namespace zvk
