// Giving each sounding line of music its MIDI track.
#pragma once

namespace zvk {

// Sets the MIDI records to their start values.
void setMidiStartValues();

// Numbers the tracks from the top staff (nstaves) down, a staff's second
// line before its first, and copies each staff's velocity, pan and
// transposition to its tracks. More than 12 sounding lines end the run.
void assignMidiChannels(int nstaves);

}  // namespace zvk
