// Number formatting for every text the program writes, and the two
// float-to-integer conversions.
#pragma once

#include <string>

namespace zvk {

// Integer right-aligned in w columns; w stars when it does not fit.
std::string fmtInt(long long value, int w);

// Real with d decimals right-aligned in w columns, rounded from the float's
// exact value as printf's "%.*f" rounds. When the text is exactly one column
// too wide and has a "0" before the point, that zero is dropped (0.5 in 3
// columns with 2 decimals is ".50"); otherwise a text that does not fit is
// w stars.
std::string fmtFixed(float value, int w, int d);

// The same two for the TeX file, which cannot read "*": a number too wide
// for its field takes the columns it needs, with the same decimals.
std::string fmtTexInt(long long value, int w);
std::string fmtTexFixed(float value, int w, int d);

// Real in exponent form with one digit before the point and d decimals
// ("1.23457E+01"), right-aligned in w columns; w stars when it does not fit.
std::string fmtExp(float value, int w, int d);
// Appends what fmtExp gives to the end of `out`.
void appendExp(std::string& out, float value, int w, int d);

// A float in the shortest free-format text that reads back as the same float.
std::string fmtFree(float value);

// Number of decimal digits of a non-negative integer (1 for 0).
int digitCount(long long value);

// Columns an integer takes with no blank before it (its digits and sign).
int intWidth(long long value);

// An integer in exactly as many columns as it needs.
std::string fmtNum(long long value);

// Ends the run with a message naming what did not fit an int.
[[noreturn, gnu::cold]] void conversionOutOfRange(const char* what);

// True for every float that converts to int: below 2^31 in magnitude (2^31
// itself does not); infinities and NaN fail both compares.
inline bool fitsInt(float value) { return value >= -2147483648.0f && value < 2147483648.0f; }

// Nearest integer, halves away from zero. The value must lie in the range of
// int; outside it the run ends with a message naming `what`.
inline int nearestInt(float value, const char* what = "a number") {
    if (!fitsInt(value)) conversionOutOfRange(what);
    // Halves away from zero, as lroundf rounds: a half added in double is
    // exact for every float of at least 2^-30 in magnitude, and below that
    // any rounding of the sum still truncates to 0.
    const double v = static_cast<double>(value);
    return static_cast<int>(value < 0.0f ? v - 0.5 : v + 0.5);
}

// Integer part, truncated toward zero, with the same range check.
inline int truncInt(float value, const char* what = "a number") {
    if (!fitsInt(value)) conversionOutOfRange(what);
    return static_cast<int>(value);
}

}  // namespace zvk
