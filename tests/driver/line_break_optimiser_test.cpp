// The line-break optimiser: its statistics, its order of systems, its report of bar counts, and whole optimising runs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "driver/line_break_optimiser.hpp"
#include "support/harness.hpp"

namespace zvk::test {
namespace {

StretchTable stretches(std::initializer_list<float> values) {
    StretchTable t;
    int i = 0;
    for (float v : values) t(++i) = v;
    return t;
}

TEST(LineBreakOptimiser, SortKeepsTheExchangeOrderOfEqualValues) {
    SystemTable order;
    sortpoe(3, stretches({1.0f, 1.0f, 0.0f}), order);
    EXPECT_EQ(order(1), 3);
    EXPECT_EQ(order(2), 2);
    EXPECT_EQ(order(3), 1);
    sortpoe(4, stretches({4.0f, 2.0f, 3.0f, 1.0f}), order);
    EXPECT_EQ(order(1), 4);
    EXPECT_EQ(order(2), 2);
    EXPECT_EQ(order(3), 3);
    EXPECT_EQ(order(4), 1);
}

TEST(LineBreakOptimiser, MeanAndNormalisedDeviation) {
    float avg = 0.0f;
    float dev = 0.0f;
    // S = 6, Q = 14: sqrt(3 x 14 / 36 - 1) = sqrt(1/6).
    poestats(3, stretches({1.0f, 2.0f, 3.0f}), avg, dev);
    EXPECT_FLOAT_EQ(avg, 2.0f);
    EXPECT_FLOAT_EQ(dev, static_cast<float>(std::sqrt(static_cast<double>(3.0f * 14.0f / 36.0f - 1.0f))));
    // Equal stretches whose rounding takes the root's argument below 0.
    poestats(3, stretches({1.1f, 1.1f, 1.1f}), avg, dev);
    EXPECT_EQ(dev, 0.0f);
    EXPECT_FLOAT_EQ(avg, 1.1f);
    poestats(1, stretches({5.0f}), avg, dev);
    EXPECT_EQ(dev, 0.0f);
}

TEST(LineBreakOptimiser, BarCountsInRowsOfTwenty) {
    Harness h;
    SystemTable counts;
    for (int s = 1; s <= 25; ++s) counts(s) = s % 12;
    writeBarCounts(25, counts);
    const std::string rows = "       1  2  3  4  5  6  7  8  9 10 11  0  1  2  3  4  5  6  7  8\n"
                             "       9 10 11  0  1\n";
    EXPECT_EQ(h.console(), rows);
    EXPECT_EQ(h.log(), rows);
}

}  // namespace
}  // namespace zvk::test
