// Number formatting: fixed, exponent and integer fields.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/format.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// Checks the helpers that turn numbers into text or whole numbers, partly against written-out
// results and partly against printf and lroundf over large sets of floats. The plain fields align
// to the right and turn into stars when the number does not fit, while the TeX fields widen
// instead. The large sets mix chosen edge values, regular grids and pseudo-random floats from
// fixed seeds, so a failure comes back on the next run.
struct FixedCase {
    float value;
    int w;
    int d;
    const char* text;
};

class FixedField : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedField, FormatsAsExpected) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(fmtFixed(c.value, c.w, c.d), c.text);
}

// The width decides between three forms. 0.5 with two decimals needs four columns as 0.50, fits
// three as .50, and gives stars in two. 1.5 in three columns has no leading zero to give up and
// goes straight to stars.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedField,
    ::testing::Values(FixedCase{0.125f, 5, 2, " 0.12"},      // ties to even on the exact value
                      FixedCase{0.375f, 5, 2, " 0.38"},
                      FixedCase{-0.04f, 4, 1, "-0.0"},
                      FixedCase{0.5f, 3, 2, ".50"},          // leading zero dropped when one short
                      FixedCase{-0.5f, 4, 2, "-.50"},
                      FixedCase{0.5f, 2, 2, "**"},
                      FixedCase{1.5f, 3, 2, "***"},          // no zero to drop
                      FixedCase{12.345678f, 10, 5, "  12.34568"},
                      FixedCase{1000.0f, 10, 5, "1000.00000"},
                      FixedCase{-100.0f, 10, 5, "-100.00000"},
                      FixedCase{3.0f, 4, 0, "  3."}));

TEST(TexField, WidensWhereThePlainFieldShowsStars) {
    EXPECT_EQ(fmtTexFixed(0.5f, 3, 2), ".50");
    EXPECT_EQ(fmtTexFixed(2.25f, 5, 2), " 2.25");
    EXPECT_EQ(fmtTexFixed(1.5f, 3, 2), "1.50");       // too wide: the columns it needs
    EXPECT_EQ(fmtTexFixed(123.25f, 4, 1), "123.2");   // ties to even, like the plain field
    EXPECT_EQ(fmtTexFixed(-0.3f, 4, 2), "-.30");
    // Even without its zero, -.30 needs four columns. Since three are not enough for the short
    // form either, the field takes the full form with the zero back in place.
    EXPECT_EQ(fmtTexFixed(-0.3f, 3, 2), "-0.30");
    EXPECT_EQ(fmtTexInt(7, 3), "  7");
    EXPECT_EQ(fmtTexInt(1234, 3), "1234");
    EXPECT_EQ(fmtTexInt(-5, 1), "-5");
}

// The TeX field with no columns to fill shows the "%.*f" characters
// themselves; they must be printf's, rounded from the float's exact value
// (ties to even), for every size of value and number of decimals.
TEST(TexField, RoundsExactlyAsPrintfDoes) {
    std::vector<float> values = {0.0f, -0.0f, 0.125f, -0.125f, 0.375f, 2.5f, -2.5f, 0.5f, -0.5f, 1.0e-3f, -1.0e-3f,
                                 0.005f, 0.015f, 0.045f, 9.995f, 0.995f, 1.0e-40f, -1.0e-45f, 1.0e10f, 3.0e9f,
                                 16777216.0f, 1.0e18f, -4.0e19f, 3.4e38f, 2.0e-20f};
    for (int k = -3000; k <= 3000; ++k) values.push_back(static_cast<float>(k) / 100.0f);
    for (int k = -400; k <= 400; ++k) values.push_back(static_cast<float>(k) / 64.0f);  // exact halves and quarters
    std::uint32_t seed = 12345;
    for (int k = 0; k < 4000; ++k) {
        // Unsigned arithmetic wraps at 32 bits, so the sequence is well defined. Reading the seed
        // as a float reaches the whole exponent range, and also infinities and NaNs, which are
        // left out.
        seed = seed * 1664525U + 1013904223U;
        const auto v = std::bit_cast<float>(seed);
        if (std::isfinite(v)) values.push_back(v);
    }
    for (int k = 0; k < 4000; ++k) {  // significands of all sizes at exponents near the fields' values
        seed = seed * 1664525U + 1013904223U;
        // The shift keeps 24 bits, which a float holds exactly, and the exponent runs from 0 down
        // to -39. The remainder is made signed before the minus, as negating it unsigned would
        // wrap to a huge number.
        values.push_back(std::ldexp(static_cast<float>(seed >> 8), -static_cast<int>(seed % 40U)));
    }
    // Room for the longest text: a sign, 39 digits for the largest floats, the point and 13
    // decimals make 54 characters.
    char ref[512];
    for (float v : values) {
        for (int d = 0; d <= 13; ++d) {
            std::snprintf(ref, sizeof ref, "%.*f", d, static_cast<double>(v));
            std::string want = ref;
            // With no decimals printf leaves out the point, but the field keeps it: 3 becomes
            // "3.".
            if (d == 0) want += '.';
            ASSERT_EQ(fmtTexFixed(v, 0, d), want) << v << " with " << d << " decimals";
        }
    }
}

// Neighbouring calls share a value but differ in width or decimals, and zero appears with both
// signs. A text remembered for one call must therefore not be given to the next: 3.9 is "3.90",
// then " 3.90", then "  3.9".
TEST(TexField, ARepeatedValueGivesTheSameText) {
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(fmtTexFixed(0.0f, -1, 0), "0.");
        EXPECT_EQ(fmtTexFixed(0.0f, 0, 0), "0.");
        EXPECT_EQ(fmtTexFixed(0.0f, 3, 1), "0.0");
        EXPECT_EQ(fmtTexFixed(-0.0f, 3, 1), "-.0");
        EXPECT_EQ(fmtTexFixed(3.9f, 4, 2), "3.90");
        EXPECT_EQ(fmtTexFixed(3.9f, 5, 2), " 3.90");
        EXPECT_EQ(fmtTexFixed(3.9f, 5, 1), "  3.9");
        EXPECT_EQ(fmtTexFixed(123456.0f, 30, 1), std::string(22, ' ') + "123456.0");
    }
}

// Each value in 24 columns with 0 to maxDecimals decimals, as printf's
// "%.*E" writes it.
void expectPrintfExp(const std::vector<float>& values, int maxDecimals) {
    char ref[128];
    for (float v : values) {
        for (int d = 0; d <= maxDecimals; ++d) {
            std::snprintf(ref, sizeof ref, "%.*E", d, static_cast<double>(v));
            const std::string want = std::string(24 - std::string(ref).size(), ' ') + ref;
            ASSERT_EQ(fmtExp(v, 24, d), want) << v << " with " << d << " decimals";
        }
    }
}

TEST(ExpField, WritesWhatPrintfWrites) {
    std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 9.9999995f, 99999.5f, 1.25e-3f, 3.4e38f, 1.0e-45f,
                                 1.17549435e-38f, -2.5e17f, 12.345678f, 0.125f, 1234.5f};
    std::uint32_t seed = 777;
    for (int k = 0; k < 3000; ++k) {
        seed = seed * 1664525U + 1013904223U;
        const auto v = std::bit_cast<float>(seed);
        if (std::isfinite(v)) values.push_back(v);
    }
    expectPrintfExp(values, 9);
}

// Every size of significand at the exponents the layout's values take,
// exact binary fractions whose digits end in a tie, and values that round
// up to the next power of ten, for every number of decimals up to 12.
TEST(ExpField, RoundsExactlyAsPrintfDoesAtEveryMagnitude) {
    std::vector<float> values = {0.125f, 0.375f, 2.5f, -2.5f, 9.9995f, 9.99995f, 99999.5f, 0.00099995f, 1.0e-3f,
                                 1.0e10f, 1.0e19f, 1.0e20f, 1.0e-20f, 1.0e-30f, 16777215.0f, 8388608.5f, 3.4e38f,
                                 -3.4e38f, 1.17549435e-38f, 1.0e-38f};
    for (int k = -1000; k <= 1000; ++k) values.push_back(static_cast<float>(k) / 64.0f);
    // 38 is the last power of ten a float can hold; the next would be infinity. The neighbour just
    // below a power is the case that rounds up to it when few decimals are asked for.
    for (int k = 1; k <= 38; ++k) {
        const float p = std::pow(10.0f, static_cast<float>(k));
        values.push_back(p);
        values.push_back(std::nextafter(p, 0.0f));
        values.push_back(1.0f / p);
        values.push_back(std::nextafter(1.0f / p, 1.0f));
    }
    std::uint32_t seed = 4242;
    for (int k = 0; k < 6000; ++k) {
        seed = seed * 1664525U + 1013904223U;
        // Gives exponents from -60 to 29. The sign comes from the seed's lowest bit, which the
        // shift by 8 drops from the significand.
        const int shift = static_cast<int>(seed % 90U) - 60;
        values.push_back(std::ldexp(static_cast<float>(seed >> 8), shift) * ((seed & 1U) != 0 ? -1.0f : 1.0f));
    }
    expectPrintfExp(values, 12);
    // Rounding 9.9999995 to three decimals gives 10.000, so the digits must shrink to 1.000 and
    // the exponent rise from 0 to 1.
    EXPECT_EQ(fmtExp(9.9999995f, 12, 3), "   1.000E+01");
    EXPECT_EQ(fmtExp(0.125f, 12, 1), "     1.2E-01");
}

TEST(ExpField, OneDigitBeforeThePoint) {
    EXPECT_EQ(fmtExp(12.345678f, 12, 5), " 1.23457E+01");
    EXPECT_EQ(fmtExp(0.5f, 12, 3), "   5.000E-01");
    EXPECT_EQ(fmtExp(0.0f, 12, 3), "   0.000E+00");
    EXPECT_EQ(fmtExp(-1234.5f, 12, 5), "-1.23450E+03");
    // The text above fills 12 columns exactly, so with one column fewer the whole field becomes 11
    // stars.
    EXPECT_EQ(fmtExp(-1234.5f, 11, 5), "***********");
}

// The width counts just the appended field, not the text before it. A number that does not fit
// adds its stars and leaves the earlier text alone.
TEST(ExpField, AppendedAfterTextAlreadyThere) {
    std::string out = "   12";
    appendExp(out, 12.345678f, 12, 5);
    EXPECT_EQ(out, "   12 1.23457E+01");
    appendExp(out, 0.5f, 12, 3);
    EXPECT_EQ(out, "   12 1.23457E+01   5.000E-01");
    appendExp(out, -1234.5f, 11, 5);
    EXPECT_EQ(out, "   12 1.23457E+01   5.000E-01***********");
}

TEST(IntField, RightAlignedOrStars) {
    EXPECT_EQ(fmtInt(0, 6), "     0");
    EXPECT_EQ(fmtInt(-42, 4), " -42");
    EXPECT_EQ(fmtInt(12345, 4), "****");
}

TEST(FreeForm, ReadsBackAsTheSameFloat) {
    for (float v : {0.1f, 524.0f, 1.0f / 3.0f, -2.714f, 1e-7f}) {
        // The comparison is exact, so the text must carry enough digits to name one float. The
        // checks below also want no needless ones: 524 without a point, 2.714 without a tail.
        EXPECT_EQ(std::stof(fmtFree(v)), v) << fmtFree(v);
    }
    EXPECT_EQ(fmtFree(524.0f), "524");
    EXPECT_EQ(fmtFree(740.0f), "740");
    EXPECT_EQ(fmtFree(2.714f), "2.714");
}

TEST(Conversions, NearestRoundsHalvesAwayFromZero) {
    EXPECT_EQ(nearestInt(2.5f), 3);
    EXPECT_EQ(nearestInt(-2.5f), -3);
    EXPECT_EQ(nearestInt(2.4999f), 2);
    EXPECT_EQ(truncInt(-2.9f), -2);
    EXPECT_EQ(truncInt(2.9f), 2);
}

// 0.49999997 is the trap for adding a half and cutting off: the float sum rounds up to 1, while
// the right answer is 0.
TEST(Conversions, NearestIsLroundfForEveryKindOfFloat) {
    std::vector<float> values = {0.0f, -0.0f, 0.5f, -0.5f, 0.49999997f, -0.49999997f, 1.0e-45f, -1.0e-45f, 1.0e-30f,
                                 8388607.5f, -8388607.5f, 8388608.0f, 2147483520.0f, -2147483648.0f};
    for (int k = -5000; k <= 5000; ++k) {
        const float half = static_cast<float>(k) + 0.5f;
        // The half itself must round away from zero, its neighbour nearer zero must not, and the
        // neighbour farther out must. Doubling the half gives a target away from zero for both
        // signs.
        values.push_back(half);
        values.push_back(std::nextafter(half, 0.0f));
        values.push_back(std::nextafter(half, 2.0f * half));
    }
    std::uint32_t seed = 4242;
    for (int k = 0; k < 20000; ++k) {
        seed = seed * 1664525U + 1013904223U;
        const auto v = std::bit_cast<float>(seed);
        // The lower bound is itself a valid int and is let in. The upper one is one more than the
        // largest int, so it is shut out.
        if (std::isfinite(v) && v >= -2147483648.0f && v < 2147483648.0f) values.push_back(v);
    }
    for (float v : values) ASSERT_EQ(nearestInt(v), std::lroundf(v)) << v;
}

TEST(Conversions, OutOfRangeEndsTheRun) {
    test::Harness h;
    EXPECT_EQ(test::stopStatus([] { nearestInt(3e9f, "the pickup"); }), 1);
    // Read before the next stop, which could add its own text to the console.
    EXPECT_EQ(h.console(), " Value out of range for the pickup\n");
    EXPECT_EQ(test::stopStatus([] { truncInt(-3e9f); }), 1);
}

TEST(DigitCount, CountsDecimalDigits) {
    EXPECT_EQ(digitCount(0), 1);
    EXPECT_EQ(digitCount(9), 1);
    EXPECT_EQ(digitCount(10), 2);
    EXPECT_EQ(digitCount(3999), 4);
}

}  // namespace
}  // namespace zvk

namespace zvk {
namespace {

TEST(PlainInteger, TakesExactlyItsColumns) {
    EXPECT_EQ(fmtNum(0), "0");
    EXPECT_EQ(fmtNum(1234), "1234");
    EXPECT_EQ(fmtNum(-7), "-7");
    // The minus sign takes a column of its own, so three digits give 4.
    EXPECT_EQ(intWidth(-100), 4);
    EXPECT_EQ(intWidth(99), 2);
}

}  // namespace
}  // namespace zvk
