// The first pass's scanner branches for notes, rests, dotted pairs,
// multibar rests and chord notes.
#pragma once

namespace zvk {

// Reads and checks a note or rest whose letter has just been read, with
// its options; records its duration and does the bar bookkeeping. A note
// ending in "." or "," is read together with the second note of its pair.
// pairState is 0 for a note of its own, or 2 ("." pair) or 4 ("," pair)
// when the note continues a pair begun by a "." or "," standing alone.
// An xtuplet begun on the note is read whole; a figure inside it sets
// lfigon1 while figures get room.
void scanNote(char letter, int pairState, int& lfigon1);

// The "." or "," standing alone, just read: "." dots the voice's last
// note. Returns the pair state for the next note read (2 or 4).
int scanPairMark(char mark);

// Reads and checks a chord note whose "z" has just been read. Between the
// notes of an xtuplet a chord note takes neither a dot nor "A".
void scanChordNote(bool inXtuplet = false);

// Accidental shifts of a note, entered with the sign just read. "<" or
// ">": a horizontal shift, checked. "+" or "-": when an accidental shift
// begins here it is read and checked and the result is true; otherwise the
// column is left on the sign (an octave shift) and the result is false.
void horizontalShiftOption(char sign);
bool verticalShiftOption();
// The vertical shift of a rest, entered with its sign just read.
void restShiftOption();

}  // namespace zvk
