// The second pass's xtuplets and forced beams.
#pragma once

namespace zvk {

// Where an xtuplet's reading stopped: its last note (index and letter), or
// the end of the input inside it.
struct XtupletEnd {
    int note = 0;
    char letter = ' ';
    bool complete = false;
};

// Reads an xtuplet whose "x" option has just been taken on note p of voice
// commvl.ivx, the first note, whose letter is `letter` (an octave digit
// ioct given when hasOctave). Stores the pitch of every note and the
// duration 0 of every note but the last, and reads the items between the
// notes. The caller gives the last note its pitch and the whole xtuplet's
// duration, ifnodur(idurcode, dotq).
XtupletEnd readXtuplet(char letter, int p, bool hasOctave, int ioct, char dotq);

// "[": opens a forced beam with its options.
void readBeamStart();

// "]": closes, breaks or continues the forced beam.
void readBeamEnd();

}  // namespace zvk
