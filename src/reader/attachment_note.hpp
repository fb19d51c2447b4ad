// The note that an attachment symbol of the second pass belongs to.
#pragma once

namespace zvk {

// Ends the run with a message when a symbol that marks the last note read
// (named by `symbol`, e.g. "A dynamic mark") stands before the first note
// of the current voice in the block, where there is no note to mark.
void requireNoteRead(int ip, const char* symbol);

}  // namespace zvk
