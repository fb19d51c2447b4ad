// Note-length codes and the meter fields after "m".
#include "driver/meter_fields.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/records/pass1_state.hpp"
#include "common/text.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// A dot adds half the length in whole numbers: code 4 gives 16 and 24, while code 6 gives 1 both
// times because the half is cut off. Codes 1 and 16 mean the same length.
TEST(NoteLength, CodesAndDots) {
    struct Case {
        int code;
        int plain;
        int dotted;
    };
    for (const Case& c : {Case{6, 1, 1}, Case{3, 2, 3}, Case{1, 4, 6}, Case{16, 4, 6}, Case{8, 8, 12}, Case{4, 16, 24},
                          Case{2, 32, 48}, Case{0, 64, 96}, Case{9, 128, 192}}) {
        EXPECT_EQ(i1fnodur(c.code, 'x'), c.plain) << c.code;
        EXPECT_EQ(i1fnodur(c.code, 'd'), c.dotted) << c.code;
    }
}

// 5 and 7 are gaps between valid codes; -1 and 10 lie outside them. A fresh harness for each code
// lets the console text be compared whole.
TEST(NoteLength, UnknownCodeEndsTheRunOnTheConsoleOnly) {
    for (int code : {5, 7, -1, 10}) {
        test::Harness h;
        EXPECT_EQ(test::stopStatus([code] { i1fnodur(code, 'x'); }), 1);
        EXPECT_EQ(h.console(), "\n You entered an invalid note-length value: " + std::to_string(code) + "\n");
        EXPECT_EQ(h.log(), "");
    }
}

// The end values are the columns where readmeter leaves icol, the starting point of the next read.
struct MeterCase {
    const char* text;  // the "m" is in column 1
    int num1, den1, end1;
    int num2, den2, end2;
};

class Meters : public ::testing::TestWithParam<MeterCase> {};

// The second call uses icol just as the first left it, so a wrong end column shows up as a wrong
// second meter.
TEST_P(Meters, TwoMetersInARow) {
    const MeterCase& c = GetParam();
    test::Harness h;
    Line line(c.text);
    int icol = 1;
    int num = 0;
    int den = 0;
    readmeter(line, icol, num, den);
    EXPECT_EQ(num, c.num1);
    EXPECT_EQ(den, c.den1);
    EXPECT_EQ(icol, c.end1);
    readmeter(line, icol, num, den);
    EXPECT_EQ(num, c.num2);
    EXPECT_EQ(den, c.den2);
    EXPECT_EQ(icol, c.end2);
}

// With slashes the read ends on the separator after the denominator, column 5 in "m3/4/3/4 ";
// without them it ends on the last digit, column 3 in "m3434". There a leading "1" takes a second
// digit, so "128" is 12 and 8, and a numerator of 1 is written "o".
INSTANTIATE_TEST_SUITE_P(Cases, Meters,
                         ::testing::Values(MeterCase{"m3/4/3/4 ", 3, 4, 5, 3, 4, 9},
                                           MeterCase{"m12/8/12/8 ", 12, 8, 6, 12, 8, 11},
                                           MeterCase{"m3434", 3, 4, 3, 3, 4, 5}, MeterCase{"mo4o4", 1, 4, 3, 1, 4, 5},
                                           MeterCase{"m128128", 12, 8, 4, 12, 8, 7},
                                           MeterCase{"m24-34", 2, 4, 3, -3, 4, 6}, MeterCase{"m2402", 2, 4, 3, 0, 2, 5},
                                           MeterCase{"m6/8/6/16 ", 6, 8, 5, 6, 16, 10}));

// The marker is on the first character that does not fit. "m1x44" fails in column 3 because "1"
// needs another digit, "m3/4444" in column 6 at the third digit of the denominator, and "m3" in
// column 3 where the denominator is absent.
TEST(Meters, FieldsOfOtherCharactersAreRefused) {
    struct Case {
        const char* text;
        int col;
    };
    for (const Case& c : {Case{"mx4", 2}, Case{"m3x", 3}, Case{"m1x44", 3}, Case{"m-x44", 3}, Case{"m/4/", 2},
                          Case{"m3/x/", 4}, Case{"m3/4444", 6}, Case{"m3", 3}}) {
        test::Harness h;
        Line line(c.text);
        int icol = 1;
        int num = 0;
        int den = 0;
        EXPECT_EQ(test::stopStatus([&] { readmeter(line, icol, num, den); }), 1) << c.text;
        EXPECT_NE(h.console().find("ERROR in line"), std::string::npos) << c.text;
        EXPECT_NE(h.console().find("\n" + std::string(static_cast<std::size_t>(c.col), ' ') + "v\n"), std::string::npos)
            << c.text << h.console();
    }
}

// readmeter itself accepts 0 and negative numerators, as "m2402" and "m24-34" show, so the timing
// numerator needs this separate check. Zero and negative values have their own messages.
TEST(Meters, TimingNumeratorBelowOneIsRefused) {
    struct Case {
        int num;
        const char* message;
    };
    for (const Case& c :
         {Case{0, " Digit 0 not allowed here\n"}, Case{-3, " The meter's numerator must be at least 1\n"}}) {
        test::Harness h;
        const Line line("m0404");
        EXPECT_EQ(test::stopStatus([&] { checkTimingNumerator(line, 2, c.num); }), 1);
        EXPECT_NE(h.console().find(c.message), std::string::npos) << h.console();
    }
    test::Harness h;
    // stopStatus gives -1 when the call returns without ending the run, so a numerator of 3 is
    // accepted.
    EXPECT_EQ(test::stopStatus([] { checkTimingNumerator(Line("m3434"), 2, 3); }), -1);
}

}  // namespace
}  // namespace zvk
