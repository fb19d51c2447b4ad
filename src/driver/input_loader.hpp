// Loading the input file's text into the line buffer.
#pragma once

#include <cstddef>
#include <string_view>

namespace zvk {

// Stores the lines of `content` in the line buffer: each cut to 128
// columns (with a warning), without trailing blanks, a blank line as one
// blank. Too many lines or characters end the run with a message.
void loadLineBuffer(std::string_view content);

// Splits off the line of `content` that starts at `pos` (a carriage return
// before its line end is dropped with the line end) and moves `pos` past
// it; false at the end of the content.
bool nextInputLine(std::string_view content, std::size_t& pos, std::string_view& line);

// A line as the buffer stores it: its first 128 columns without trailing
// blanks, an empty or all-blank line as one blank. `cut` tells whether
// columns past 128 were dropped.
std::string_view storedLineText(std::string_view text, bool& cut);

}  // namespace zvk
