// Note-length codes and the meter fields that follow "m" in the music.
#pragma once

#include <array>

#include "common/text.hpp"

namespace zvk {

// The lengths in 64ths of the note-length codes 0 to 16; 0 for a code that
// stands for no note value.
inline constexpr std::array<int, 17> kCodeLengths = {64, 4, 32, 2, 16, 0, 1, 0, 8, 128, 0, 0, 0, 0, 0, 0, 4};

// 64ths of a note-length code (6, 3, 1, 16, 8, 4, 2, 0, 9), times 3/2 when
// dotq is "d". Any other code ends the run with a console message.
// (Inline for the one-digit codes, as a note gives them; the rest out of line.)
int i1fnodurGeneral(int code, char dotq);
inline int i1fnodur(int code, char dotq) {
    const unsigned k = static_cast<unsigned>(code);
    if (k >= 10 || kCodeLengths[k] == 0) [[unlikely]]
        return i1fnodurGeneral(code, dotq);
    const int dur = kCodeLengths[k];
    return dotq == 'd' ? dur * 3 / 2 : dur;
}

// Reads one meter (numerator and denominator) after column icolumn of the
// line: the slash form ("3/4/", "12/8 ") or the compact form ("34", "o4",
// "128", "-34"). On return icolumn is the last column that belongs to the
// meter. A field that is not a number of these forms is reported at its
// column (with the first pass's bar) and ends the run.
void readmeter(Line& srclineq, int& icolumn, int& meternum, int& meterden);

// Refuses a timing numerator below 1 read by readmeter, marking column
// icolumn.
void checkTimingNumerator(const Line& srclineq, int icolumn, int meternum);

}  // namespace zvk
