// Number formatting and float-to-integer conversions.
#include "common/format.hpp"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/console.hpp"
#include "common/exact_memo.hpp"
#include "common/stop.hpp"

namespace zvk {

void conversionOutOfRange(const char* what) {
    printl(std::string("Value out of range for ") + what);
    stop1();
}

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

// Room for the "%.*f" characters of any float with up to 60 decimals.
using FixedBuffer = char[128];

// Powers of ten up to the largest below 2^64.
constexpr std::uint64_t kPowersOfTen[] = {
    1ULL,           10ULL,           100ULL,           1000ULL,           10000ULL,
    100000ULL,      1000000ULL,      10000000ULL,      100000000ULL,      1000000000ULL,
    10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL, 100000000000000ULL,
    1000000000000000ULL,   10000000000000000ULL,   100000000000000000ULL,
    1000000000000000000ULL, 10000000000000000000ULL};
constexpr int kWidestPower = 19;
// Decimals the fixed form works out in integers: 10^11 times a float's
// 24-bit significand stays below 2^63.
constexpr int kMostExactDecimals = 11;

// The "%.*f" characters of a value with at most kMostExactDecimals
// decimals, written at out, worked out in integers from the float's exact
// value m * 2^e: |value| * 10^d is rounded to an integer, halves to even,
// as printf rounds, and a negative value (zero included) keeps its sign.
// Returns the end of the characters, or null when that integer would not
// fit 64 bits.
char* exactFixedChars(float value, int d, char* out) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t biased = (bits >> 23) & 0xffU;
    std::uint64_t significand = bits & 0x7fffffU;
    int exponent = -149;
    if (biased != 0) {
        significand |= 0x800000U;
        exponent = static_cast<int>(biased) - 150;
    }
    const std::uint64_t scale = kPowersOfTen[d];
    std::uint64_t scaled = 0;  // |value| * 10^d, rounded
    if (exponent >= 0) {
        if (exponent > 39) return nullptr;
        const std::uint64_t whole = significand << exponent;
        if (whole > UINT64_MAX / scale) return nullptr;
        scaled = whole * scale;
    } else if (exponent > -64) {
        const int shift = -exponent;
        const std::uint64_t product = significand * scale;
        scaled = product >> shift;
        const std::uint64_t rest = product & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (scaled & 1U) != 0)) ++scaled;
    }  // else the product is below 2^63, under half of the unit 2^-exponent: it rounds to 0

    char* p = out;
    if ((bits >> 31) != 0) *p++ = '-';
    p = std::to_chars(p, p + 24, scaled / scale).ptr;
    if (d > 0) {
        *p++ = '.';
        std::uint64_t fraction = scaled % scale;
        for (int i = d; i-- > 0;) {
            p[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        p += d;
    }
    return p;
}

// The "%.*f" characters of a value, written in buf, with the zero before
// the point dropped when that makes them fit their w columns exactly.
std::string_view fixedChars(float value, int w, int d, FixedBuffer& buf) {
    // The usual small values are worked out in integers; std::to_chars with a
    // precision rounds the others exactly as printf's "%.*f" does. "#" keeps the point when d is 0.
    char* end = d <= kMostExactDecimals ? exactFixedChars(value, d, buf) : nullptr;
    if (end == nullptr)
        end = std::to_chars(buf, buf + sizeof buf - 1, static_cast<double>(value), std::chars_format::fixed, d).ptr;
    if (d == 0) *end++ = '.';
    std::string_view text(buf, static_cast<std::size_t>(end - buf));
    if (static_cast<int>(text.size()) == w + 1) {
        if (text.starts_with("0.")) {
            text.remove_prefix(1);
        } else if (text.starts_with("-0.")) {
            buf[1] = '-';  // the sign moves onto the dropped zero
            text.remove_prefix(1);
        }
    }
    return text;
}

// The text right-aligned in w columns (never cut).
std::string padLeft(std::string_view text, int w) {
    const std::size_t blanks = static_cast<int>(text.size()) < w ? static_cast<std::size_t>(w) - text.size() : 0;
    std::string out(blanks + text.size(), ' ');
    text.copy(out.data() + blanks, text.size());
    return out;
}

}  // namespace

std::string fmtFixed(float value, int w, int d) {
    if (!std::isfinite(value) || d < 0 || d > 60) return std::string(w > 0 ? w : 0, '*');
    FixedBuffer buf;
    const std::string_view text = fixedChars(value, w, d, buf);
    if (static_cast<int>(text.size()) > w) return std::string(w > 0 ? w : 0, '*');
    return padLeft(text, w);
}

std::string fmtTexInt(long long value, int w) {
    // The digits go right-aligned into a field of blanks, which gives the
    // usual text in one piece.
    char field[48];
    std::memset(field, ' ', sizeof field);
    char* const end = field + sizeof field;
    char* p = end;
    auto magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--p = '-';
    const auto digits = static_cast<std::size_t>(end - p);
    const std::size_t columns = w > 0 && static_cast<std::size_t>(w) > digits ? static_cast<std::size_t>(w) : digits;
    if (columns <= sizeof field) return std::string(end - columns, columns);
    return padLeft(std::string_view(p, digits), w);
}

namespace {

// A TeX field's text by its exact arguments: the writers ask for the same
// few values again and again.
ExactMemo<std::string, 3, 64> texFixedMemo;

}  // namespace

std::string fmtTexFixed(float value, int w, int d) {
    if (!std::isfinite(value) || d < 0 || d > 60) {
        consoleLine("Internal error: a number for the TeX file is not finite");
        stop1();
    }
    return texFixedMemo.get({keyBits(value), static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(d)}, [&] {
        FixedBuffer buf;
        return padLeft(fixedChars(value, w, d, buf), w);
    });
}

namespace {

// Decimals the exponent form works out in integers; its digits then stay below 10^12.
constexpr int kMostExactExpDecimals = 11;

// significand * 2^exponent * 10^k as the quotient a / b of two integers;
// false when either would not fit 64 bits.
bool scaledQuotient(std::uint64_t significand, int exponent, int k, std::uint64_t& a, std::uint64_t& b) {
    a = significand;
    b = 1;
    if (k > kWidestPower || -k > kWidestPower) return false;
    if (k >= 0) {
        if (a > UINT64_MAX / kPowersOfTen[k]) return false;
        a *= kPowersOfTen[k];
    } else {
        b = kPowersOfTen[-k];
    }
    if (exponent >= 0) {
        if (exponent > 63 || a > (UINT64_MAX >> exponent)) return false;
        a <<= exponent;
    } else {
        if (-exponent > 63 || b > (UINT64_MAX >> -exponent)) return false;
        b <<= -exponent;
    }
    return true;
}

// The "%.*e" characters of a normal nonzero float with 1 to
// kMostExactExpDecimals decimals, written at out, worked out in integers
// from its exact value m * 2^e: the decimal exponent x is the one with
// 10^x <= |value| < 10^(x+1), and |value| * 10^(d-x) is rounded to an
// integer, halves to even, as printf rounds (a value that rounds up to the
// next power of ten takes the next exponent). Returns the end of the
// characters, or null when the integers would not fit 64 bits.
char* exactExpChars(float value, int d, char* out) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t biased = (bits >> 23) & 0xffU;
    if (biased == 0 || biased == 0xffU) return nullptr;
    const std::uint64_t significand = (bits & 0x7fffffU) | 0x800000U;
    const int exponent = static_cast<int>(biased) - 150;
    // |value| lies in [2^p, 2^(p+1)); 10^x is then at most one power of ten
    // above the estimate floor(p * log10(2)).
    const int p = exponent + 23;
    int x = (p * 78913) >> 18;  // 78913 / 2^18 is log10(2) to six places; the shift rounds down
    const std::uint64_t low = kPowersOfTen[d];
    const std::uint64_t high = kPowersOfTen[d + 1];
    std::uint64_t digits = 0;
    for (int tries = 0;; ++tries) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        if (tries == 3 || !scaledQuotient(significand, exponent, d - x, a, b)) return nullptr;
        digits = a / b;
        if (digits < low) {
            --x;
            continue;
        }
        if (digits >= high) {
            ++x;
            continue;
        }
        const std::uint64_t rest = a % b;
        if (rest > b - rest || (rest == b - rest && (digits & 1U) != 0)) ++digits;
        break;
    }
    if (digits == high) {  // rounded up to the next power of ten
        digits = low;
        ++x;
    }

    char* q = out;
    if ((bits >> 31) != 0) *q++ = '-';
    *q++ = static_cast<char>('0' + digits / low);  // digits holds d + 1 of them
    *q++ = '.';
    std::uint64_t fraction = digits % low;
    for (int i = d; i-- > 0;) {
        q[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    q += d;
    *q++ = 'e';
    *q++ = x < 0 ? '-' : '+';
    const int ax = x < 0 ? -x : x;
    *q++ = static_cast<char>('0' + ax / 10);
    *q++ = static_cast<char>('0' + ax % 10);
    return q;
}

}  // namespace

std::string fmtExp(float value, int w, int d) {
    std::string text;
    appendExp(text, value, w, d);
    return text;
}

void appendExp(std::string& out, float value, int w, int d) {
    const std::size_t width = w > 0 ? static_cast<std::size_t>(w) : 0;
    if (!std::isfinite(value)) {
        out.append(width, '*');
        return;
    }
    char buf[96];
    std::string_view text;
    if (d < 0 || d > 60) {
        char big[64];
        std::snprintf(big, sizeof big, "%.*E", d, static_cast<double>(value));
        text = big;
        text.copy(buf, text.size());
        text = std::string_view(buf, text.size());
    } else {
        // std::to_chars with a precision writes what printf's "%.*e" writes;
        // the usual values are worked out in integers.
        char* end = d >= 1 && d <= kMostExactExpDecimals ? exactExpChars(value, d, buf) : nullptr;
        if (end == nullptr)
            end = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::scientific, d).ptr;
        text = std::string_view(buf, static_cast<std::size_t>(end - buf));
        if (const std::size_t e = text.find('e'); e != std::string_view::npos) buf[e] = 'E';
    }
    if (text.size() > width || static_cast<int>(text.size()) > w) {
        out.append(width, '*');
        return;
    }
    out.append(width - text.size(), ' ');
    out.append(text);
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

}  // namespace zvk
