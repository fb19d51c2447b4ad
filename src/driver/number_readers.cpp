// Header and inline number readers.
#include "driver/number_readers.hpp"

#include <cstdlib>
#include <string>
#include <string_view>

#include "common/console.hpp"
#include "common/stop.hpp"
#include "driver/header_lines.hpp"
#include "driver/line_buffer.hpp"

namespace zvk {

namespace {

constexpr int kMaxTokenLength = 9;

[[noreturn]] void notANumber(char found) {
    consoleLine(std::string("Found \"") + found + "\" instead of number");
    stop1();
}

[[noreturn]] void endInsideNumber() {
    consoleLine("Found end of input instead of number");
    stop1();
}

bool inSet(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// Converts a fixed-point decimal token: an optional sign, digits with at
// most one point, at least one digit. Anything else is refused with the
// character that spoils it (or `after`, the character that ended the
// token, when a digit is missing).
float convert(const std::string& token, char after) {
    if (static_cast<int>(token.size()) > kMaxTokenLength) notANumber(token[kMaxTokenLength]);
    std::size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    bool point = false;
    bool digit = false;
    for (; i < token.size(); ++i) {
        const char c = token[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            notANumber(c);
        }
    }
    if (!digit) notANumber(after);
    return std::strtof(token.c_str(), nullptr);
}

// The character after a number's current column. A number never reaches
// into the next line: past column 128 it ends with a blank, and the column
// is left just past the line (the next character request fetches a line).
bool nextInNumber(Line& line, int& icolumn, char& ch) {
    if (icolumn >= kLineColumns) {
        ch = ' ';
        icolumn = kLineColumns + 1;
        return true;
    }
    return getchar(line, icolumn, ch);
}

}  // namespace

float readin(Line& line, int& icolumn, int& nlinesin) {
    int s = 0;
    while (s == 0) {
        if (icolumn >= kLineColumns) {
            do {
                fetchHeaderLine(line);
                ++nlinesin;
            } while (line(1) == '%');
            icolumn = 0;
        }
        for (int c = icolumn + 1; c <= kLineColumns; ++c) {
            if (line(c) != ' ') {
                s = c;
                break;
            }
        }
        if (s == 0) icolumn = kLineColumns;
    }
    icolumn = s;
    char ch = line(s);
    do {
        if (!nextInNumber(line, icolumn, ch)) endInsideNumber();
    } while (inSet(ch, "0123456789.-"));
    const int e = icolumn - 1;
    if (e < s) notANumber(ch);
    return convert(line.cols(s, e), ch);
}

void readnum(Line& line, int& icolumn, char& readchq, float& valread) {
    const int s = icolumn;
    do {
        if (!nextInNumber(line, icolumn, readchq)) endInsideNumber();
    } while (inSet(readchq, "0123456789."));
    int e = icolumn - 1;
    if (e < s) notANumber(readchq);
    if (e > s && line(s) == '.' && line(e) == '.') {
        --e;
        --icolumn;
    }
    valread = convert(line.cols(s, e), readchq);
}

}  // namespace zvk
