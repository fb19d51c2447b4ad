// Loading the input file's text into the line buffer.
#pragma once

#include <string_view>

namespace zvk {

// Stores the lines of `content` in the line buffer: each cut to 128
// columns (with a warning), without trailing blanks, a blank line as one
// blank. Too many lines or characters end the run with a message.
void loadLineBuffer(std::string_view content);

}  // namespace zvk
