// What every branch of the first pass's music scanner shares: the bar shown
// in messages, error reports and warnings, and reading inside one line.
#pragma once

#include <string>
#include <string_view>

#include "common/records/pass1_state.hpp"
#include "common/text.hpp"

namespace zvk {

// The scanner's current line and column.
inline Line& scanLine() { return a1ll.srclineq; }
inline int& scanCol() { return a1ll.icol1; }

// Reads the number whose first character has just been read; the column is
// left on the character that ended it, returned in `after`.
float scanNumber(char& after);

// The bar being read, as the user counts it.
int scanBar();

// Error report at a column of the scanner's current line, then the run
// ends with status 1. scanErrorOn reports on the given line instead.
[[noreturn]] void scanError(int icolumn, std::string_view message);
[[noreturn]] void scanErrorOn(const Line& line, int icolumn, std::string_view message);
// The same report followed by the console line with the character's code.
[[noreturn]] void scanErrorWithCode(int icolumn, std::string_view message, char ch);
// The same report; the scan goes on.
void scanWarning(int icolumn, std::string_view message);

// "ASCII code:" and the character's code.
std::string asciiCodeLine(char ch);

// The next character of the scanner's current line. Past column 128 it is
// a blank: a symbol never reaches into the next line.
inline char nextInLine() {
    if (a1ll.icol1 <= kLineColumns) ++a1ll.icol1;
    return a1ll.srclineq(a1ll.icol1);
}
// The character after the current column, without moving.
inline char peekInLine() { return a1ll.srclineq(a1ll.icol1 + 1); }
// The character before the current column.
inline char charBefore() { return a1ll.srclineq(a1ll.icol1 - 1); }

inline bool isOneOf(char ch, std::string_view set) {
    for (const char c : set) {
        if (c == ch) return true;
    }
    return false;
}
inline bool isDigitChar(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace zvk
