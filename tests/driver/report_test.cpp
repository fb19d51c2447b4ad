// The error report, the error record and the bar-progress items.
#include <gtest/gtest.h>

#include "common/records/pass1_state.hpp"
#include "driver/report.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// The shown line begins with a blank of its own, so a marker for column 5 needs 5 blanks before it
// to stand under that character.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The "$" is in column 5 of the line, and the bar number is passed in directly. The "!" that
// closes the message is not printed.
TEST(ErrorReport, ShowsTheLineWithMarkersAtTheColumn) {
    test::Harness h;
    c1omget.nlineinp = 12;
    const Line line("c4 d$ e f /");
    errmsg(line, 5, 3, "This character is not allowed here!");
    const std::string shown = " " + line.cols(1, 78) + "\n";
    const std::string body = "\n ERROR in line 12, bar 3 This character is not allowed here\n" + blanks(5) + "v\n" +
                             shown + blanks(5) + "^\n";
    // The console gets one more line break before the report than the log does.
    EXPECT_EQ(h.console(), "\n" + body);
    EXPECT_EQ(h.log(), body);
    EXPECT_EQ(h.errorRecord(), "    12\n");
}

// The marker is the number of blanks before "v" and "^"; cut tells whether the line is shown from
// column 55 behind dots.
struct ColumnCase {
    int column;
    int marker;
    bool cut;
};

class ErrorReportColumns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ErrorReportColumns, LongLinesAreShownFromColumn55) {
    test::Harness h;
    c1omget.nlineinp = 1;
    std::string text;
    // Neighbouring columns hold different letters, so a line cut one column too early or too late
    // would not compare equal.
    for (int c = 1; c <= 128; ++c) text += static_cast<char>('a' + c % 26);
    const Line line(text);
    errmsg(line, GetParam().column, 0, "Bad!");
    const std::string shown = GetParam().cut ? "... " + line.cols(55, 128) : line.cols(1, 78);
    const int k = GetParam().marker;
    EXPECT_EQ(h.log(), "\n ERROR in line 1, bar 0 Bad\n" + blanks(k) + "v\n " + shown + "\n" + blanks(k) + "^\n");
}

// Column 78 is the last that leaves the line uncut. From 79 on, the leading blank and "... " take
// 5 places and column 55 comes next, so the marker is the column less 50: 79 gives 29 and 128
// gives 78.
INSTANTIATE_TEST_SUITE_P(Cases, ErrorReportColumns,
                         ::testing::Values(ColumnCase{78, 78, false}, ColumnCase{79, 29, true},
                                           ColumnCase{100, 50, true}, ColumnCase{128, 78, true},
                                           ColumnCase{1, 1, false}));

// A message without "!" is printed whole, and text after the first "!" is dropped.
TEST(ErrorReport, TheMessageEndsAtItsFirstBang) {
    test::Harness h;
    c1omget.nlineinp = 7;
    errmsg(Line("x"), 1, 10, "No bang here");
    errmsg(Line("x"), 1, 10, "First part! second part!");
    EXPECT_NE(h.log().find(" ERROR in line 7, bar 10 No bang here\n"), std::string::npos);
    EXPECT_NE(h.log().find(" ERROR in line 7, bar 10 First part\n"), std::string::npos);
    EXPECT_EQ(h.log().find("second part"), std::string::npos);
}

// The second report replaces the record instead of adding to it. Its number is right-aligned in
// six columns, so 1234 has two blanks before it.
TEST(ErrorReport, TheRecordHoldsOnlyTheLastReport) {
    test::Harness h;
    c1omget.nlineinp = 3;
    errmsg(Line("x"), 1, 1, "a!");
    c1omget.nlineinp = 1234;
    errmsg(Line("x"), 1, 1, "b!");
    EXPECT_EQ(h.errorRecord(), "  1234\n");
}

// The position counts lines of the spliced input; lineShown is the number a reader finds in the
// file the line belongs to.
struct IncludeCase {
    int position;
    int lineShown;
    int barShown;
    bool heading;
};

class ErrorReportIncludes : public ::testing::TestWithParam<IncludeCase> {};

// Five lines of an include file spliced after input line 10 (positions 11 to 15).
TEST_P(ErrorReportIncludes, NumbersLinesByTheFileTheyCameFrom) {
    test::Harness h;
    c1omget.ninclines = 5;
    c1omget.lineincl = 11;
    c1omget.nincllast = 5;
    c1omget.nlineinp = GetParam().position;
    errmsg(Line("x"), 1, 4, "Oops!");
    const std::string report = " ERROR in line " + std::to_string(GetParam().lineShown) + ", bar " +
                               std::to_string(GetParam().barShown) + " Oops\n";
    EXPECT_NE(h.log().find(report), std::string::npos) << h.log();
    EXPECT_EQ(h.log().find("ERROR in include file named above, description given below") != std::string::npos,
              GetParam().heading);
    EXPECT_EQ(h.errorRecord(), std::string(6 - std::to_string(GetParam().lineShown).size(), ' ') +
                                   std::to_string(GetParam().lineShown) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorReportIncludes,
                         ::testing::Values(IncludeCase{13, 3, 0, true}, IncludeCase{16, 11, 4, false},
                                           IncludeCase{10, 10, 4, false}, IncludeCase{11, 1, 0, true}));

// Each item here is 7 characters wide, two blanks included, so col grows from 0 to 21. The caller
// keeps col between calls.
TEST(Outbar, FillsLinesOfAtMost79Columns) {
    test::Harness h;
    int col = 0;
    outbar(1, col);
    outbar(2, col);
    outbar(3, col);
    EXPECT_EQ(h.console(), "  Bar 1  Bar 2  Bar 3");
    EXPECT_EQ(h.log(), h.console());
    EXPECT_EQ(col, 21);
}

TEST(Outbar, WrapsOnlyPastColumn79) {
    test::Harness h;
    int col = 70;
    outbar(100, col);  // 70 + 4 + 5 = 79 stays
    EXPECT_EQ(col, 79);
    EXPECT_EQ(h.console(), "  Bar 100");
    h.clearOutput();
    col = 70;
    // The item is 10 wide and would reach column 80, so a line break comes first and col restarts
    // at 10; the break itself is not counted.
    outbar(1000, col);
    EXPECT_EQ(col, 10);
    EXPECT_EQ(h.console(), "\n  Bar 1000");
    h.clearOutput();
    col = 81;  // the first item of a pass starts a new line
    outbar(0, col);
    EXPECT_EQ(h.console(), "\n  Bar 0");
    EXPECT_EQ(col, 7);
}

}  // namespace
}  // namespace zvk
