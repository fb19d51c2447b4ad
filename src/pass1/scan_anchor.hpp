// Symbols that belong to the note read last: such a symbol needs a note
// before it in its line of music within the input block.
#pragma once

#include <string_view>

namespace zvk {

// Refuses the symbol at the current column, with the message, when the
// current voice has read no note yet in this block.
void requireNoteRead(std::string_view message);

}  // namespace zvk
