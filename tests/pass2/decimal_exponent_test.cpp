// The integer part of a real's common logarithm from its steps, against the logarithm worked out.
#include "pass2/decimal_exponent.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zvk {
namespace {

TEST(DecimalExponent, PlainValues) {
    // The logarithm of 0.001 is about -3, yet 0 is expected: a value below 1 gets the same result
    // as one from 1 to just under 10.
    EXPECT_EQ(decimalExponent(0.001f), 0);
    EXPECT_EQ(decimalExponent(1.001f), 0);
    EXPECT_EQ(decimalExponent(9.001f), 0);
    EXPECT_EQ(decimalExponent(10.001f), 1);
    EXPECT_EQ(decimalExponent(999.001f), 2);
    EXPECT_EQ(decimalExponent(1000.001f), 3);
    // The largest real below 100 has a logarithm that rounds to 2.
    EXPECT_EQ(decimalExponent(std::nextafter(100.0f, 0.0f)), 2);
    EXPECT_EQ(decimalExponent(2.0e9f), 9);
}

TEST(DecimalExponent, AgreesWithTheLogarithmNextToEveryPowerOfTen) {
    float power = 1.0f;
    for (int d = 1; d <= 10; ++d) {
        power *= 10.0f;
        float x = power;
        // Backs off 200 floats first, so the 400 checks that follow run from 200 floats below the
        // power, through the power itself, to 199 floats above it.
        for (int k = 0; k < 200; ++k) x = std::nextafter(x, 0.0f);
        for (int k = 0; k < 400; ++k, x = std::nextafter(x, std::numeric_limits<float>::infinity()))
            ASSERT_EQ(decimalExponent(x), decimalExponentComputed(x)) << x;
    }
}

TEST(DecimalExponent, AgreesWithTheLogarithmForEveryBarCount) {
    // The step of 4 leaves just the offsets -1 and 3; n = 1 with -1 gives about 0.001, a value
    // below 1.
    for (int offset = -1; offset <= 3; offset += 4) {
        for (int n = 1; n <= 300000; ++n) {
            // From 32768 on, floats lie 1/256 or more apart, so the added 0.001 rounds away and x
            // is the whole number itself.
            const float x = static_cast<float>(n) + 0.001f + static_cast<float>(offset);
            ASSERT_EQ(decimalExponent(x), decimalExponentComputed(x)) << n << " " << offset;
        }
    }
    for (float x = 1.0e-6f; x < 4.0e9f; x *= 1.01f) ASSERT_EQ(decimalExponent(x), decimalExponentComputed(x)) << x;
}

}  // namespace
}  // namespace zvk
