// The 128-column input line and the small text routines of both passes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/capacities.hpp"

namespace zvk {

// One blank-padded input line of 128 columns, counted from 1. Any column
// outside 1..128 reads as a blank, so a look-ahead past the end of the line
// never sees the next line.
class Line {
public:
    constexpr Line() { cols_.fill(' '); }
    explicit Line(std::string_view text) : Line() { assign(text); }

    // Blank-pads or cuts the text to 128 columns.
    void assign(std::string_view text);
    char operator()(int col) const { return col >= 1 && col <= kLineColumns ? cols_[col - 1] : ' '; }
    // Columns a to b (both inside 1..128), as a string.
    std::string cols(int a, int b) const;
    // The 128 columns as a string.
    std::string str() const { return std::string(cols_.data(), cols_.size()); }
    bool operator==(const Line& other) const { return cols_ == other.cols_; }

private:
    // The columns, kept in the line itself.
    std::array<char, kLineColumns> cols_;
    // Columns from this one on are blank (the text assigned last was no
    // longer), so that the next text need only blank what that one wrote.
    std::size_t used_ = 0;
};

// The position of the last character other than a blank among the first
// `limit` characters of the text (limit within the text), 0 when they are all
// blank: the scan behind lenstr.
int lastNonBlank(std::string_view text, int limit);

// Position of the last character other than a blank among the first n
// characters of the text; 0 when they are all blank. Most texts end in a
// character other than a blank, which is looked at first.
inline int lenstr(std::string_view text, int n) {
    const int limit = std::min<int>(n, static_cast<int>(text.size()));
    if (limit >= 1 && text[static_cast<std::size_t>(limit - 1)] != ' ') return limit;
    return lastNonBlank(text, limit);
}
inline int lenstr(std::string_view text) { return lenstr(text, static_cast<int>(text.size())); }

// The character with the given code (its low eight bits).
inline char chax(int code) { return static_cast<char>(code & 0xff); }

// Warns of a character upcaseq cannot take and ends the run.
[[noreturn, gnu::cold]] void upcaseqImproper(char lower);

// The upper-case letter of a lower-case note letter (inline: it is asked for
// every note in the bass clef).
inline char upcaseq(char lower) {
    const int code = static_cast<unsigned char>(lower);
    if (code < 61 || code > 121) [[unlikely]]
        upcaseqImproper(lower);
    return static_cast<char>(code - 32);
}

// The text blank-padded (or cut) to n characters.
std::string padTo(std::string_view text, int n);

// The text blank-padded to at least n characters (never cut).
std::string padAtLeast(std::string_view text, int n);

}  // namespace zvk
