// The first pass's scanner branches for notes, rests, dotted pairs,
// multibar rests and chord notes.
#pragma once

namespace zvk {

// Reads and checks a note or rest whose letter has just been read, with
// its options; records its duration and does the bar bookkeeping. A note
// ending in "." or "," is read together with the second note of its pair.
// pairState is 0 for a note of its own, or 2 ("." pair) or 4 ("," pair)
// when the note continues a pair begun by a "." or "," standing alone.
void scanNote(char letter, int pairState);

// The "." or "," standing alone, just read: "." dots the voice's last
// note. Returns the pair state for the next note read (2 or 4).
int scanPairMark(char mark);

// Reads and checks a chord note whose "z" has just been read.
void scanChordNote();

}  // namespace zvk
