// Tests of the memo of an integer function's results for small arguments.
#include "reader/small_argument_memo.hpp"

#include <gtest/gtest.h>

namespace zvk {
namespace {

// A counter inside the function passed to the memo shows when a result is worked out and when it
// is reused: arguments from 0 to 1023 cost one call each, others one call every time.
TEST(SmallArgumentMemo, WorksOutEachSmallArgumentOnce) {
    SmallArgumentMemo memo;
    int calls = 0;
    auto square = [&](int n) {
        ++calls;
        return n * n;
    };
    EXPECT_EQ(memo(7, square), 49);
    EXPECT_EQ(memo(7, square), 49);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(memo(0, square), 0);
    EXPECT_EQ(memo(1023, square), 1023 * 1023);
    EXPECT_EQ(memo(1023, square), 1023 * 1023);
    EXPECT_EQ(calls, 3);
}

// The values -1 and 1024 lie just beyond the two ends, so three arguments asked twice make six
// calls.
TEST(SmallArgumentMemo, ArgumentsOutsideItAreWorkedOutEveryTime) {
    SmallArgumentMemo memo;
    int calls = 0;
    auto negate = [&](int n) {
        ++calls;
        return -n;
    };
    for (int arg : {-1, 1024, 5000}) {
        EXPECT_EQ(memo(arg, negate), -arg);
        EXPECT_EQ(memo(arg, negate), -arg);
    }
    EXPECT_EQ(calls, 6);
}

}  // namespace
}  // namespace zvk
