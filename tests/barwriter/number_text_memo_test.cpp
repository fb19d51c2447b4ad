// The memo of number texts: a number met again takes its kept text, any other number is written afresh.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "barwriter/number_text_memo.hpp"

namespace zvk::test {
namespace {

TEST(NumberTextMemo, KeepsTheTextOfANumberMetAgain) {
    NumberTextMemo<4> memo;
    int made = 0;
    const auto make = [&](float x) {
        ++made;
        return std::to_string(static_cast<int>(x * 10.0f));
    };
    EXPECT_EQ(memo.text(1.5f, make), "15");
    EXPECT_EQ(memo.text(1.5f, make), "15");
    EXPECT_EQ(made, 1);
}

TEST(NumberTextMemo, EveryNumberGetsItsOwnTextThroughSharedSlots) {
    // Two slots for many numbers: numbers that share a slot push each other out.
    NumberTextMemo<2> memo;
    int made = 0;
    const auto make = [&](float x) {
        ++made;
        return std::to_string(static_cast<int>(x));
    };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 50; ++i) EXPECT_EQ(memo.text(static_cast<float>(i), make), std::to_string(i));
    }
    EXPECT_GT(made, 50);
}

TEST(NumberTextMemo, ZeroAndMinusZeroAreKeptApart) {
    NumberTextMemo<8> memo;
    const auto make = [](float x) { return std::string(std::signbit(x) ? "-0" : "0"); };
    EXPECT_EQ(memo.text(0.0f, make), "0");
    EXPECT_EQ(memo.text(-0.0f, make), "-0");
    EXPECT_EQ(memo.text(0.0f, make), "0");
}

}  // namespace
}  // namespace zvk::test
