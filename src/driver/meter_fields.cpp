// Note-length codes and meter fields.
#include "driver/meter_fields.hpp"

#include <string>
#include <string_view>

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/stop.hpp"
#include "driver/report.hpp"

namespace zvk {

namespace {

// A meter field that is not a meter: the report at its column with the first
// pass's bar, and the end of the run (the second pass reads only checked input).
[[noreturn]] void meterError(const Line& line, int icolumn, std::string_view message) {
    errmsg(line, icolumn, firstPassBar(), message);
    stop1();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The next character of the line, a blank past its last column.
char nextOf(const Line& line, int& icolumn) {
    ++icolumn;
    return line(icolumn);
}

// An integer field of columns a..b: an optional "-" (when allowed) and at
// least one digit, nothing else.
int fieldValue(const Line& line, int a, int b, bool signAllowed) {
    if (b < a) meterError(line, a, "Meter field is empty here!");
    int c = a;
    bool negative = false;
    if (signAllowed && line(c) == '-') {
        negative = true;
        ++c;
    }
    if (c > b) meterError(line, c, "Meter field must hold digits here!");
    int value = 0;
    for (; c <= b; ++c) {
        if (!isDigit(line(c))) meterError(line, c, "Meter field must hold digits here!");
        value = value * 10 + (line(c) - '0');
    }
    return negative ? -value : value;
}

int firstSlash(const Line& line, int from, int to) {
    for (int c = from; c <= to; ++c)
        if (line(c) == '/') return c;
    return 0;
}

void readSlashForm(const Line& line, int& icolumn, int& meternum, int& meterden) {
    const int c = icolumn;
    const int slash = firstSlash(line, c + 1, c + 3);
    meternum = fieldValue(line, c + 1, slash - 1, true);
    int end = firstSlash(line, slash + 1, slash + 3);
    if (end == 0) {
        for (int k = slash + 1; k <= slash + 3 && end == 0; ++k)
            if (line(k) == ' ') end = k;
    }
    if (end == 0) meterError(line, slash + 3, "Meter denominator must end with \"/\" or a blank!");
    meterden = fieldValue(line, slash + 1, end - 1, false);
    icolumn = end;
}

// One compact field: "o" is 1, "1" and a digit is 10 to 19, a digit is
// itself; the numerator also takes "-" and a digit.
int compactField(const Line& line, int& icolumn, bool numerator) {
    const char ch = nextOf(line, icolumn);
    if (ch == 'o') return 1;
    if (ch == '-' && numerator) {
        const char x = nextOf(line, icolumn);
        if (!isDigit(x)) meterError(line, icolumn, "Expected a digit after \"-\" in the meter!");
        return -(x - '0');
    }
    if (ch == '1') {
        const char x = nextOf(line, icolumn);
        if (!isDigit(x)) meterError(line, icolumn, "Expected a digit after \"1\" in the meter!");
        return 10 + (x - '0');
    }
    if (!isDigit(ch)) meterError(line, icolumn, "Meter field must hold digits here!");
    return ch - '0';
}

}  // namespace

int i1fnodurGeneral(int code, char dotq) {
    int dur = 0;
    switch (code) {
        case 6:
            dur = 1;
            break;
        case 3:
            dur = 2;
            break;
        case 1:
            dur = 4;
            break;
        case 16:
            dur = 4;
            break;
        case 8:
            dur = 8;
            break;
        case 4:
            dur = 16;
            break;
        case 2:
            dur = 32;
            break;
        case 0:
            dur = 64;
            break;
        case 9:
            dur = 128;
            break;
        default:
            consoleWrite("\n");
            consoleLine("You entered an invalid note-length value: " + fmtNum(code));
            stop1();
    }
    return dotq == 'd' ? dur * 3 / 2 : dur;
}

void readmeter(Line& srclineq, int& icolumn, int& meternum, int& meterden) {
    if (firstSlash(srclineq, icolumn + 1, icolumn + 3) != 0) {
        readSlashForm(srclineq, icolumn, meternum, meterden);
        return;
    }
    meternum = compactField(srclineq, icolumn, true);
    meterden = compactField(srclineq, icolumn, false);
}

void checkTimingNumerator(const Line& srclineq, int icolumn, int meternum) {
    if (meternum == 0) meterError(srclineq, icolumn, "Digit 0 not allowed here!");
    if (meternum < 0) meterError(srclineq, icolumn, "The meter's numerator must be at least 1!");
}

}  // namespace zvk
