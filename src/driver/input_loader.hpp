// Loading the input file's text into the line buffer.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

#include "common/capacities.hpp"

namespace zvk {

// The whole text of an input file, read in one piece when its size is
// known (a file, not a pipe): a file of the largest legal size is not
// copied through a growing buffer. A failed read shows in the stream's
// state.
std::string readWhole(std::istream& in);

// Stores the lines of `content` in the line buffer: each cut to 128
// columns (with a warning), without trailing blanks, a blank line as one
// blank. Too many lines or characters end the run with a message.
void loadLineBuffer(std::string_view content);

// Splits off the line of `content` that starts at `pos` (a carriage return
// before its line end is dropped with the line end) and moves `pos` past
// it; false at the end of the content.
// (Inline, with storedLineText: the loader calls both for every input line.)
inline bool nextInputLine(std::string_view content, std::size_t& pos, std::string_view& line) {
    if (pos >= content.size()) return false;
    std::size_t end = content.find('\n', pos);
    if (end == std::string_view::npos) end = content.size();
    line = content.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    return true;
}

// A line as the buffer stores it: its first 128 columns without trailing
// blanks, an empty or all-blank line as one blank. `cut` tells whether
// columns past 128 were dropped.
inline std::string_view storedLineText(std::string_view text, bool& cut) {
    cut = text.size() > static_cast<std::size_t>(kLineColumns);
    if (cut) text = text.substr(0, kLineColumns);
    std::size_t length = text.size();
    while (length > 0 && text[length - 1] == ' ') --length;
    return length == 0 ? std::string_view(" ") : text.substr(0, length);
}

}  // namespace zvk
