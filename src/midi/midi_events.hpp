// The MIDI events that the command reader hands on: conductor meta events and the channel calls.
#pragma once

namespace zvk {

// Appends a meta event to the conductor track at the current MIDI time:
// "t" a tempo (quarter notes per minute), "m" a time signature (numerator,
// denominator as beats per whole note), "k" a key signature (sharps, flats
// negative).
void midievent(char evkindq, int ievval1, int ievval2);

// One call of the note encoder for channel ichan: a note, a rest (isrest)
// or a filler note-off that brings the track up to the MIDI clock (issync).
void addmidi(int ichan, int levpitch, int iacccode, int isigkey, float tdur64, bool isrest, bool issync);

}  // namespace zvk
