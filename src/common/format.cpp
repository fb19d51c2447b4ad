// Number formatting and float-to-integer conversions.
#include "common/format.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/console.hpp"
#include "common/stop.hpp"

namespace zvk {

namespace {

std::string rightAlign(const std::string& text, int w) {
    if (static_cast<int>(text.size()) > w) return std::string(w > 0 ? w : 0, '*');
    return std::string(w - text.size(), ' ') + text;
}

[[noreturn]] void conversionOutOfRange(const char* what) {
    printl(std::string("Value out of range for ") + what);
    stop1();
}

bool fitsInt(float value) {
    // Every float below 2^31 in magnitude converts; 2^31 itself does not.
    return std::isfinite(value) && value >= -2147483648.0f && value < 2147483648.0f;
}

}  // namespace

std::string fmtInt(long long value, int w) {
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    const auto n = static_cast<int>(result.ptr - buf);
    if (n > w) return std::string(w > 0 ? static_cast<std::size_t>(w) : 0, '*');
    std::string text(static_cast<std::size_t>(w - n), ' ');
    text.append(buf, result.ptr);
    return text;
}


namespace {

// The "%.*f" text of a value, with the zero before the point dropped when
// that makes it fit its w columns exactly.
std::string fixedText(float value, int w, int d) {
    // std::to_chars with a precision rounds exactly as printf's "%.*f" does; "#" keeps the point when d is 0.
    char buf[128];
    const auto result = std::to_chars(buf, buf + sizeof buf - 1, static_cast<double>(value), std::chars_format::fixed, d);
    char* end = result.ptr;
    if (d == 0) *end++ = '.';
    std::string text(buf, end);
    if (static_cast<int>(text.size()) == w + 1) {
        if (text.rfind("0.", 0) == 0) {
            text.erase(0, 1);
        } else if (text.rfind("-0.", 0) == 0) {
            text.erase(1, 1);
        }
    }
    return text;
}

std::string padLeft(const std::string& text, int w) {
    if (static_cast<int>(text.size()) >= w) return text;
    return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

}  // namespace

std::string fmtFixed(float value, int w, int d) {
    if (!std::isfinite(value) || d < 0 || d > 60) return std::string(w > 0 ? w : 0, '*');
    return rightAlign(fixedText(value, w, d), w);
}

std::string fmtTexInt(long long value, int w) { return padLeft(std::to_string(value), w); }

std::string fmtTexFixed(float value, int w, int d) {
    if (!std::isfinite(value) || d < 0 || d > 60) {
        consoleLine("Internal error: a number for the TeX file is not finite");
        stop1();
    }
    return padLeft(fixedText(value, w, d), w);
}

std::string fmtExp(float value, int w, int d) {
    char buf[64];
    if (!std::isfinite(value)) return std::string(w > 0 ? w : 0, '*');
    std::snprintf(buf, sizeof buf, "%.*E", d, static_cast<double>(value));
    return rightAlign(buf, w);
}

std::string fmtFree(float value) {
    // The shortest text that reads back as the same float, in plain
    // decimal unless the exponent form is shorter.
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

int digitCount(long long value) {
    int n = 1;
    while (value >= 10) {
        value /= 10;
        ++n;
    }
    return n;
}

int intWidth(long long value) { return value < 0 ? digitCount(-value) + 1 : digitCount(value); }

std::string fmtNum(long long value) { return std::to_string(value); }  // exactly its own columns

int nearestInt(float value, const char* what) {
    if (!fitsInt(value)) conversionOutOfRange(what);
    return static_cast<int>(std::lroundf(value));
}

int truncInt(float value, const char* what) {
    if (!fitsInt(value)) conversionOutOfRange(what);
    return static_cast<int>(value);
}

}  // namespace zvk
