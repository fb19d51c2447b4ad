// Merging a tied pair of notes on a MIDI track into one sounding note.
#pragma once

namespace zvk {

// The note just stored on track ichan ends a tie that began at its previous
// note: the tie-start note's note-off and the tie-end note's note-on (the
// first and second events after itiepos with the key ktiepitch) are removed,
// every other event keeping its time.
void mergeTie(int ichan);

}  // namespace zvk
