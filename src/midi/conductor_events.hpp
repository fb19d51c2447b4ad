// The conductor track's meta events: tempo, time signature and key signature.
#pragma once

namespace zvk {

// Appends a meta event to the conductor track (track nchanmid) at the
// current MIDI time, its delta the time since the conductor's last event:
// "t" a tempo, ievval1 quarter notes per minute; "m" a time signature,
// ievval1 the numerator and ievval2 the meter's denominator code as typed
// (2, 4, 8, 16, or 0 whole, 1 sixteenth, 3 thirty-second, 6 sixty-fourth,
// 9 breve, whose numerator is doubled over a whole note), a value that is
// no such code (32, 64 ... from a pickup's doublings) being beats per whole
// note; "k" a key signature, ievval1 sharps (flats negative). Another kind
// ends the run.
void midievent(char evkindq, int ievval1, int ievval2);

// The time-signature numerator for a bar lenbar 64ths long in the meter
// whose denominator code is metden, to pass to midievent with metden.
int midiBarNumerator(int lenbar, int metden);

// The denominator to pass to midievent for the meter code metden with the
// beat halved `doublings` times (a pickup's meter found by doubling).
int midiPickupDenominator(int doublings, int metden);

}  // namespace zvk
