// The reader of the MIDI command strings that follow an "I" in the music.
#pragma once

#include "common/text.hpp"

namespace zvk {

// Reads the commands that follow the "I" in column icolumn of srclineq up
// to the first blank, and returns with icolumn on that blank. nstafcnt is
// the number of staves (one value per staff for "i", "v", "b" and "T").
// Every fault is reported at its column with the bar
// ibarsofar + nbarsdone - ibaroffs + 1 and ends the run.
// In check mode (ischkonly) the string is checked and the per-staff
// settings, the gap and the macro-recording flag are stored; no MIDI event
// is made and lenbarcur and meterden are not read. Otherwise, while MIDI is
// on, tempos, pauses and macros also make their events, lenbarcur (the
// current bar's length in 64ths) and meterden (the meter's denominator)
// restoring the meter after a pause.
void getmidi(int nstafcnt, Line& srclineq, int& icolumn, int ibarsofar, int ibaroffs, int nbarsdone, int lenbarcur,
             int meterden, bool ischkonly);

// Clears what the reader carries from one string to the next, for the start
// of a pass: the macro-recording flag (a recording left open at the end of
// the piece must not be seen by the next pass) and the count of macro plays
// the check has met.
void resetMidiMacroRecording();

}  // namespace zvk
