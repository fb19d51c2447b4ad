// Taking characters and numbers from the second pass's current line for the note reader's items.
#pragma once

#include <string_view>

#include "common/capacities.hpp"
#include "common/records/per_note_store.hpp"
#include "common/text.hpp"

namespace zvk::cursor {

inline Line& line() { return all.srclineq; }
inline int& col() { return all.iccol; }

// The next character, fetching the next line at column 128. False at the
// end of the input.
bool take(char& ch);

// The next character of the current line; past column 128 a blank, the
// column staying at 128 (an item never reaches into the next line).
inline char takeInLine() {
    if (col() >= kLineColumns) return ' ';
    col() += 1;
    return line()(col());
}

// The character after the current column, without moving.
inline char peek() { return line()(col() + 1); }

// The number whose first character is at the current column; `after` is
// the character that ended it, the column its column.
float numberHere(char& after);

// Steps onto the next column and reads the number that starts there.
float numberAfter(char& after);

inline bool isOneOf(char ch, std::string_view set) { return set.find(ch) != std::string_view::npos; }
inline bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }
// A letter that begins a note or a rest.
inline bool isNoteLetter(char ch) { return (ch >= 'a' && ch <= 'g') || ch == 'r'; }

}  // namespace zvk::cursor
