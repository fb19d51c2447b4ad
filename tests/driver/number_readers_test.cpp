// Header and inline number readers.
#include <gtest/gtest.h>

#include "common/records/inbuff.hpp"
#include "driver/line_buffer.hpp"
#include "driver/number_readers.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

TEST(Readin, SkipsCommentsAndBlankLinesAndCountsThem) {
    test::Harness h;
    h.load("% a comment\n\n16 1\n");
    test::rewindBuffer();
    Line line;
    // Column 128 is the end of a line, so the first readin fetches one instead of looking at the
    // empty buffer.
    int col = 128;
    int lines = 0;
    EXPECT_EQ(readin(line, col, lines), 16.0f);
    EXPECT_EQ(readin(line, col, lines), 1.0f);
    // The comment, the blank line and the number line make 3. The second number comes from the
    // line already loaded and adds nothing.
    EXPECT_EQ(lines, 3);
}

struct ReadinCase {
    const char* text;
    float first;
    float second;
};

class ReadinValues : public ::testing::TestWithParam<ReadinCase> {};

// The second call goes on from the column the first left. In "3/4" the slash is used up as the
// separator, so 4 is read next.
TEST_P(ReadinValues, ReadsTwoNumbers) {
    test::Harness h;
    h.load(GetParam().text);
    test::rewindBuffer();
    Line line;
    int col = 128;
    int lines = 0;
    EXPECT_EQ(readin(line, col, lines), GetParam().first);
    EXPECT_EQ(readin(line, col, lines), GetParam().second);
}

// Signs and a leading point belong to the number, and comments or blank lines between two numbers
// are passed over.
INSTANTIATE_TEST_SUITE_P(Cases, ReadinValues,
                         ::testing::Values(ReadinCase{"3/4\n", 3.0f, 4.0f},  // any one character separates
                                           ReadinCase{"-2 +2\n", -2.0f, 2.0f}, ReadinCase{".75 1.5\n", 0.75f, 1.5f},
                                           ReadinCase{"1\n%x\n\n   2\n", 1.0f, 2.0f}));

struct RefusedCase {
    const char* text;
    const char* console;
};

class ReadinRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ReadinRefused, EndsTheRunWithAConsoleLine) {
    test::Harness h;
    h.load(GetParam().text);
    test::rewindBuffer();
    Line line;
    int col = 128;
    int lines = 0;
    EXPECT_EQ(test::stopStatus([&] { readin(line, col, lines); }), 1);
    EXPECT_EQ(h.console(), GetParam().console);
}

// A sign or a second point within a number is refused and does not act as a separator, so "1-2"
// fails at "-". Nine digits fit; the tenth, here "0", is refused. A lone "-" fails at the blank
// behind it, where a digit is needed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadinRefused,
    ::testing::Values(RefusedCase{"x4\n", " Found \"x\" instead of number\n"},
                      RefusedCase{"1-2\n", " Found \"-\" instead of number\n"},
                      RefusedCase{"1.2.3\n", " Found \".\" instead of number\n"},
                      RefusedCase{"1234567890\n", " Found \"0\" instead of number\n"},
                      RefusedCase{"-\n", " Found \" \" instead of number\n"},
                      RefusedCase{"% only comments\n", " The input ended before the header was complete\n"}));

// The "16" fills columns 127 and 128 and no separator follows. The end of the line has to close
// the number, or the text of the next line would be joined to it.
TEST(Readin, ANumberMayEndInColumn128) {
    test::Harness h;
    h.load(std::string(126, ' ') + "16\n" + std::string(127, ' ') + "7\n");
    test::rewindBuffer();
    Line line;
    int col = 128;
    int lines = 0;
    EXPECT_EQ(readin(line, col, lines), 16.0f);  // the next line is not read into it
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(readin(line, col, lines), 7.0f);   // the last line of the input
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(h.console(), "");
}

// Positions the reader on column `col` of the first line, as a caller that
// has just read the number's first character.
void startAt(Line& line, int col) {
    test::rewindBuffer();
    // A failed ASSERT leaves just this helper, not the test that called it.
    ASSERT_TRUE(getbuf(line));
    (void)col;
}

// After the call, ch holds the character that ended the number, and the column tells where the
// reader stands.
struct ReadnumCase {
    const char* text;
    float value;
    char after;
    int column;
};

class ReadnumValues : public ::testing::TestWithParam<ReadnumCase> {};

TEST_P(ReadnumValues, ReadsANumberInsideASymbol) {
    test::Harness h;
    h.load(GetParam().text);
    Line line;
    startAt(line, 1);
    // The column and the character must agree on entry, since readnum takes ch as the first
    // character of the number.
    int col = 1;
    char ch = line(1);
    // No case expects -1, so a value left unwritten would be noticed.
    float value = -1.0f;
    readnum(line, col, ch, value);
    EXPECT_EQ(value, GetParam().value);
    EXPECT_EQ(ch, GetParam().after);
    EXPECT_EQ(col, GetParam().column);
}

// In ".5.x" ch becomes "x" while the column stays at 3, on the second point. In "7-" the sign
// simply ends the number, where readin would refuse it.
INSTANTIATE_TEST_SUITE_P(Cases, ReadnumValues,
                         ::testing::Values(ReadnumCase{"12 \n", 12.0f, ' ', 3},
                                           ReadnumCase{".5.x\n", 0.5f, 'x', 3},  // a second point is left
                                           ReadnumCase{"2. \n", 2.0f, ' ', 3},
                                           ReadnumCase{"+5 \n", 5.0f, ' ', 3},
                                           ReadnumCase{"7-\n", 7.0f, '-', 2}));

// The number ends at the edge of the line, so ch is given as a blank and the column goes one past
// the end, to 129. That makes the following getchar fetch a line.
TEST(Readnum, ANumberEndingInColumn128EndsWithTheLine) {
    test::Harness h;
    h.load(std::string(126, 'x') + "45\nq\n");
    Line line;
    startAt(line, 1);
    int col = 127;
    char ch = line(127);
    float value = -1.0f;
    readnum(line, col, ch, value);
    EXPECT_EQ(value, 45.0f);
    EXPECT_EQ(ch, ' ');
    EXPECT_EQ(col, 129);
    ASSERT_TRUE(getchar(line, col, ch));  // the next request reads the next line
    EXPECT_EQ(ch, 'q');
    EXPECT_EQ(col, 1);
}

// Two points with digits after the second are refused, as are a point with no digit and a tenth
// digit. The message names the character at which reading failed.
TEST(Readnum, RefusesWhatIsNoNumber) {
    struct Case {
        const char* text;
        const char* console;
    };
    for (const Case& c : {Case{"1.2.3 \n", " Found \".\" instead of number\n"},
                          Case{".x\n", " Found \"x\" instead of number\n"},
                          Case{"1234567890 \n", " Found \"0\" instead of number\n"}}) {
        test::Harness h;
        h.load(c.text);
        Line line;
        startAt(line, 1);
        int col = 1;
        char ch = line(1);
        float value;
        EXPECT_EQ(test::stopStatus([&] { readnum(line, col, ch, value); }), 1) << c.text;
        EXPECT_EQ(h.console(), c.console) << c.text;
    }
}

}  // namespace
}  // namespace zvk
