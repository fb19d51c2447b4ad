// The exact-argument memo: a key met again takes its kept result, any other key is worked out afresh.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/exact_memo.hpp"

namespace zvk::test {
namespace {

// Checks that a memo returns the right result for a key and calls the maker when it has none kept.
// Each get takes the key words and a maker, and the counter made shows how often a maker really
// ran. Results may be pushed out of their slots, so the tests demand correct results throughout
// but exact call counts just where a single key is used.
TEST(ExactMemo, KeepsTheTextOfANumberMetAgain) {
    ExactMemo<std::string, 1, 4> memo;
    int made = 0;
    const auto make = [&](float x) {
        ++made;
        return std::to_string(static_cast<int>(x * 10.0f));
    };
    EXPECT_EQ(memo.get({keyBits(1.5f)}, [&] { return make(1.5f); }), "15");
    EXPECT_EQ(memo.get({keyBits(1.5f)}, [&] { return make(1.5f); }), "15");
    EXPECT_EQ(made, 1);
}

TEST(ExactMemo, EveryNumberGetsItsOwnTextThroughSharedSlots) {
    // Two slots for many numbers: numbers that share a slot push each other out.
    ExactMemo<std::string, 1, 2> memo;
    int made = 0;
    const auto make = [&](float x) {
        ++made;
        return std::to_string(static_cast<int>(x));
    };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 50; ++i) {
            const float x = static_cast<float>(i);
            EXPECT_EQ(memo.get({keyBits(x)}, [&] { return make(x); }), std::to_string(i));
        }
    }
    // The first round makes 50 texts. At most two can still be held when a round ends, so the next
    // round has to make at least 48 again.
    EXPECT_GT(made, 50);
}

// The two zeros compare equal as floats, so a key compared by value would return "0" for minus
// zero. The bits differ in the sign, which signbit makes visible in the text.
TEST(ExactMemo, ZeroAndMinusZeroAreKeptApart) {
    ExactMemo<std::string, 1, 8> memo;
    const auto make = [](float x) { return std::string(std::signbit(x) ? "-0" : "0"); };
    EXPECT_EQ(memo.get({keyBits(0.0f)}, [&] { return make(0.0f); }), "0");
    EXPECT_EQ(memo.get({keyBits(-0.0f)}, [&] { return make(-0.0f); }), "-0");
    EXPECT_EQ(memo.get({keyBits(0.0f)}, [&] { return make(0.0f); }), "0");
}

TEST(ExactMemo, KeysDifferingInAnyWordAreKeptApart) {
    ExactMemo<int, 3, 4> memo;
    int made = 0;
    const auto sum = [&](int a, int b, int c) {
        ++made;
        return a + 10 * b + 100 * c;
    };
    EXPECT_EQ(memo.get({1, 2, 3}, [&] { return sum(1, 2, 3); }), 321);
    EXPECT_EQ(memo.get({1, 2, 4}, [&] { return sum(1, 2, 4); }), 421);
    // The same words as the first key in reverse order, giving 3 + 20 + 100 = 123 instead of 321.
    EXPECT_EQ(memo.get({3, 2, 1}, [&] { return sum(3, 2, 1); }), 123);
    EXPECT_EQ(memo.get({1, 2, 3}, [&] { return sum(1, 2, 3); }), 321);
    // Three different keys need three calls. The fourth get may find its result or make it again,
    // depending on which keys share a slot.
    EXPECT_GE(made, 3);
}

}  // namespace
}  // namespace zvk::test
