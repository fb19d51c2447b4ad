// Reading the line buffer: whole lines, with macro playback, and the
// character readers of the two passes.
#pragma once

#include "common/text.hpp"

namespace zvk {

// Copies stored line inextln into `line` and moves past it. False, with
// nothing changed, when no stored line is left.
[[nodiscard]] bool getbuf(Line& line);

// The next line for a character reader: the next line of a macro being
// played, or else the next stored line. True when a line was produced.
// When none is left `isinend` is set; when a macro has just finished
// playing no line is produced and `macended` is set instead.
bool read10(Line& line, bool& isinend);

// The next character of the current line, fetching a new line when the
// column is 128. False (character and column unchanged) at the end of the
// input. g1etchar belongs to the first pass: it counts input lines and
// uses the first pass's end flag; getchar serves the second pass and the
// readers that both passes share.
// (Inline for a column inside the line: they are called for every character.)
bool g1etcharAtLineEnd(Line& line, int& icolumn, char& readchq);
bool getcharAtLineEnd(Line& line, int& icolumn, char& readchq);

inline bool g1etchar(Line& line, int& icolumn, char& readchq) {
    if (icolumn >= kLineColumns) return g1etcharAtLineEnd(line, icolumn, readchq);
    ++icolumn;
    readchq = line(icolumn);
    return true;
}

inline bool getchar(Line& line, int& icolumn, char& readchq) {
    if (icolumn >= kLineColumns) return getcharAtLineEnd(line, icolumn, readchq);
    ++icolumn;
    readchq = line(icolumn);
    return true;
}

// Supplies the "/" missing at the end of the input: " /" is appended to the
// last stored line (so the second pass reads it at that line's end) and the
// next line handed out is the two characters followed by blanks. When the
// line has no room for them within 128 columns, " /" becomes a line of its
// own.
void supplyClosingSlash();

}  // namespace zvk
