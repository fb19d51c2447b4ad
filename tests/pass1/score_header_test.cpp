// Reading and checking the score header in the first pass.
#include <gtest/gtest.h>

#include "common/records/inbuff.hpp"
#include "common/records/pass1_state.hpp"
#include "pass1/score_header.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

HeaderFields readHeader(test::Harness& h, const std::string& text) {
    h.load(text);
    inbuff.inextln = 1;
    inbuff.ibufpos = 0;
    return g1etset();
}

// A negative instrument count, here -2, says that one staff count per instrument follows, so "1 1"
// on the next number line gives both instruments one staff. The remaining numbers are the two
// meters 3 4 and 3 4, pickup 1.5, key -3, 1 page, 4 systems, size 20 and indentation .1.
TEST(ScoreHeader, NumbersMayBeSpreadOverLinesWithCommentsAndBlankLines) {
    test::Harness h;
    const std::string text =
        "% first comment\n"
        "---\n"
        "% kept as TeX\n"
        "\\def\\x{}\n"
        "--- rest ignored\n"
        "2 -2\n"
        "\n"
        "% between numbers\n"
        "1 1\n"
        "3 4 3 4 1.5 -3\n"
        "1 4\n"
        "20 .1 anything after the last number\n"
        "Flute\n"
        "% comment before a name\n"
        "\n"
        "tb clefs\n"
        "./out/\n"
        "c4 d e /\n";
    const HeaderFields f = readHeader(h, text);
    EXPECT_EQ(f.nstaves, 2);
    EXPECT_EQ(f.noinst, 2);
    EXPECT_EQ(c1omget.nstafinst(1), 1);
    EXPECT_EQ(c1omget.nstafinst(2), 1);
    EXPECT_EQ(f.mtrnum, 3);
    EXPECT_EQ(f.mtrden, 4);
    EXPECT_EQ(f.mtrnump, 3);
    EXPECT_EQ(f.mtrdenp, 4);
    EXPECT_EQ(f.xpickup, 1.5f);  // not rounded
    EXPECT_EQ(f.keysig, -3);
    EXPECT_EQ(f.npages, 1);
    EXPECT_EQ(f.nsyst, 4);
    EXPECT_EQ(f.musicsize, 20);
    EXPECT_EQ(c1omget.sysindent1, 0.1f);
    // The clef line goes on after a blank here. The line "btt" in the next test ends right after
    // its clefs and gives false.
    EXPECT_TRUE(f.lclefgap);
    EXPECT_EQ(c1omget.nlineinp, 17);  // the output directory line
    EXPECT_EQ(inbuff.inextln, 18);    // the music comes next
    EXPECT_EQ(h.console(), "");
}

TEST(ScoreHeader, StaffCountsOfTheInstruments) {
    {
        test::Harness h;
        // A positive instrument count has no list of staff counts after it. The first instrument
        // takes the staves left over and the others get one: 3 staves for 2 instruments make 2 and
        // 1.
        const HeaderFields f = readHeader(h, "3 2 4 4 4 4 0 0 1 1 16 0\nA\nB\nbtt\n./\n");
        EXPECT_EQ(f.noinst, 2);
        EXPECT_EQ(c1omget.nstafinst(1), 2);
        EXPECT_EQ(c1omget.nstafinst(2), 1);
        EXPECT_FALSE(f.lclefgap);
    }
    test::Harness h;
    // With -2 the counts 1 and 2 are read from the list, so here the larger instrument can come
    // second. A page count of 0 is accepted and changes the meaning of the number after it. The
    // path "c:" passes because a colon is one of the permitted endings.
    const HeaderFields f = readHeader(h, "3 -2 1 2 4 4 4 4 0 0 0 4 24 0\nA\nB\nbbb\nc:\n");
    EXPECT_EQ(f.noinst, 2);
    EXPECT_EQ(c1omget.nstafinst(1), 1);
    EXPECT_EQ(c1omget.nstafinst(2), 2);
    EXPECT_EQ(f.npages, 0);
    EXPECT_EQ(f.nsyst, 4);  // bars per system
}

// Both signs are needed to pin the rule down. Rounding halves to even would turn 2.5 into 2, and
// adding a half and taking the floor would turn -1.5 into -1. The meter and the key are rounded
// like this, while the pickup keeps its fraction.
TEST(ScoreHeader, HalvesRoundAwayFromZero) {
    test::Harness h;
    const HeaderFields f = readHeader(h, "1 1 2.5 4 4 4 0 -1.5 1 1 29 0\nA\nt\n/\n");
    EXPECT_EQ(f.mtrnum, 3);
    EXPECT_EQ(f.keysig, -2);
}

// One header that must be refused. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
struct RefusedHeader {
    const char* name;
    std::string text;
    std::string console;  // exact console output after the header reader started
};

class RefusedHeaders : public ::testing::TestWithParam<RefusedHeader> {};

// stopStatus turns the reader's exit into a value that can be compared. The console text is
// compared as a whole, so a second message, or one from a different check, fails the case too.
TEST_P(RefusedHeaders, EndTheRunWithStatus1) {
    test::Harness h;
    EXPECT_EQ(test::stopStatus([&] { readHeader(h, GetParam().text); }), 1);
    EXPECT_EQ(h.console(), GetParam().console);
}

// The instrument name, clef and path that complete a header for one instrument on one staff. With
// it added to the bad numbers, the input cannot be refused for ending too early.
const std::string kTail = "A\nt\n./\n";

// Builds the expected text of an error that points into an input line. The shown line is printed
// after one blank, so its character number "column", counted from 1, stands exactly between the
// "v" and the "^", which have "column" blanks before them. For "tb" and column 3 the marks stand
// just behind the b. The bar is 0 because no music has been read yet.
std::string report(int line, int column, const std::string& message, const std::string& shown) {
    const std::string pad(static_cast<std::size_t>(column), ' ');
    // The shown text is filled up to 78 characters. It must not be longer, because the unsigned
    // subtraction would wrap round to a huge length.
    return "\n\n ERROR in line " + std::to_string(line) + ", bar 0 " + message + "\n" + pad + "v\n " +
           shown + std::string(78 - shown.size(), ' ') + "\n" + pad + "^\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedHeaders,
    ::testing::Values(
        RefusedHeader{"UnterminatedTexBlock", "---\n\\x\n",
                      " You did not terminate type 0 TeX input with \"---\"\n"},
        RefusedHeader{"ThirteenStaves", "13 1 4 4 4 4 0 0 1 1 20 0\n",
                      " Number of voices cannot exceed 12\n"},
        RefusedHeader{"NoStaff", "0 1 4 4 4 4 0 0 1 1 20 0\n" + kTail,
                      " Error in input file: there must be at least one staff\n"},
        RefusedHeader{"PagesAboveSystems", "1 1 4 4 4 4 0 0 2 1 20 0\n" + kTail,
                      " Error in input file: npages > nsyst\n"},
        RefusedHeader{"MusicSize", "1 1 4 4 4 4 0 0 1 1 18 0\n" + kTail,
                      " Musicsize must be 16, 20, 24, or 29\n"},
        RefusedHeader{"NoInstrument", "1 0 4 4 4 4 0 0 1 1 20 0\n" + kTail,
                      " Error in input file: there must be at least one instrument\n"},
        RefusedHeader{"MoreInstrumentsThanStaves", "1 2 4 4 4 4 0 0 1 1 20 0\n" + kTail,
                      " Error in input file: more instruments than staves\n"},
        RefusedHeader{"MoreCountedInstrumentsThanStaves", "1 -2 1 1 4 4 4 4 0 0 1 1 20 0\n" + kTail,
                      " Error in input file: more instruments than staves\n"},
        RefusedHeader{"CountsDoNotAddUp", "3 -2 1 1 4 4 4 4 0 0 1 1 20 0\n" + kTail,
                      " Error in input file: the staves of the instruments do not add up to the number of staves\n"},
        RefusedHeader{"InstrumentOfTenStaves", "10 1 4 4 4 4 0 0 1 1 20 0\n" + kTail,
                      " Error in input file: an instrument can have at most 9 staves\n"},
        RefusedHeader{"ZeroStaffCount", "2 -2 0 2 4 4 4 4 0 0 1 1 20 0\n" + kTail,
                      " Error in input file: an instrument must have 1 to 9 staves\n"},
        RefusedHeader{"ZeroNumerator", "1 1 0 4 4 4 0 0 1 1 20 0\n" + kTail,
                      " Error in input file: meter numerator and denominator must be at least 1\n"},
        RefusedHeader{"ZeroDenominator", "1 1 4 0 4 4 0 0 1 1 20 0\n" + kTail,
                      " Error in input file: meter numerator and denominator must be at least 1\n"},
        RefusedHeader{"NegativePickup", "1 1 4 4 4 4 -1 0 1 1 20 0\n" + kTail,
                      " Error in input file: the pickup cannot be negative\n"},
        RefusedHeader{"NegativePages", "1 1 4 4 4 4 0 0 -1 1 20 0\n" + kTail,
                      " Error in input file: npages cannot be negative\n"},
        RefusedHeader{"NoSystem", "1 1 4 4 4 4 0 0 0 0 20 0\n" + kTail,
                      " Error in input file: nsyst must be at least 1\n"},
        RefusedHeader{"FortyOnePages", "1 1 4 4 4 4 0 0 41 41 20 0\n" + kTail,
                      " Error in input file: at most 40 pages are possible\n"},
        RefusedHeader{"SystemsPastTheTable", "1 1 4 4 4 4 0 0 1 128 20 0\n" + kTail,
                      " Error in input file: at most 127 systems are possible\n"},
        RefusedHeader{"IndentationOfOne", "1 1 4 4 4 4 0 0 1 1 20 1\n" + kTail,
                      " Error in input file: the indentation must be at least 0 and less than 1\n"},
        RefusedHeader{"NegativeIndentation", "1 1 4 4 4 4 0 0 1 1 20 -.1\n" + kTail,
                      " Error in input file: the indentation must be at least 0 and less than 1\n"},
        RefusedHeader{"EndsInsideTheNumbers", "1 1 4 4\n% nothing more\n",
                      " The input ended before the header was complete\n"},
        RefusedHeader{"EndsBeforeTheClefLine", "1 1 4 4 4 4 0 0 1 1 20 0\nA\n",
                      " The input ended before the header was complete\n"},
        RefusedHeader{"NotANumber", "1 x 4 4 4 4 0 0 1 1 20 0\n", " Found \"x\" instead of number\n"},
        RefusedHeader{"ClefSymbol", "3 1 4 4 4 4 0 0 1 1 20 0\nA\ntb \n./\n",
                      report(3, 3, "There should be a clef symbol here", "tb")},
        RefusedHeader{"BlankAfterClefs", "2 1 4 4 4 4 0 0 1 1 20 0\nA\n%c\ntbt\n./\n",
                      report(4, 3, "There should be a blank here", "tbt")},
        RefusedHeader{"PathEnding", "1 1 4 4 4 4 0 0 1 1 20 0\nA\nt\nabc\n",
                      report(4, 3, "Last character of pathname is not \"/\",\":\", or \"\\\"", "abc")},
        RefusedHeader{"PathStartingWithABlank", "1 1 4 4 4 4 0 0 1 1 20 0\nA\nt\n ./\n",
                      report(4, 1, "Last character of pathname is not \"/\",\":\", or \"\\\"", " ./")},
        RefusedHeader{"PathOfFortyCharacters",
                      "1 1 4 4 4 4 0 0 1 1 20 0\nA\nt\n" + std::string(39, 'd') + "/\n",
                      report(4, 40, "The output directory can have at most 39 characters",
                             std::string(39, 'd') + "/")}),
    [](const ::testing::TestParamInfo<RefusedHeader>& info) { return std::string(info.param.name); });

// The longest path that fits: 38 letters and the closing slash. Together with
// PathOfFortyCharacters above it fixes the limit from both sides.
TEST(ScoreHeader, APathOf39CharactersIsAccepted) {
    test::Harness h;
    readHeader(h, "1 1 4 4 4 4 0 0 1 1 20 0\nA\nt\n" + std::string(38, 'd') + "/\n");
    EXPECT_EQ(h.console(), "");
}

TEST(ScoreHeader, ReportsGoToTheLogAndTheErrorRecordToo) {
    test::Harness h;
    EXPECT_EQ(test::stopStatus([&] { readHeader(h, "1 1 4 4 4 4 0 0 1 1 20 0\nA\n%\nq\n./\n"); }), 1);
    EXPECT_EQ(h.errorRecord(), "     4\n");
    // The log is searched for this one line and not compared whole, so other text in it does not
    // matter.
    EXPECT_NE(h.log().find(" ERROR in line 4, bar 0 There should be a clef symbol here\n"), std::string::npos);
}

}  // namespace
}  // namespace zvk
