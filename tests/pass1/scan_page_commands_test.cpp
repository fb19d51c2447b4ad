// Page size, header and lower texts, titles, systems and pages, page
// numbering, minimum bar space and figure room as the first pass reads them.
#include <gtest/gtest.h>

#include <string>

#include "common/records/constant_tables.hpp"
#include "common/records/pass1_state.hpp"
#include "pass1/scan_fixture.hpp"

namespace zvk {
namespace {

// One dimension command with the page size expected after the first block. A size the music does
// not set is expected at 524 points wide or 740 points high.
struct DimensionCase {
    const char* name;
    const char* music;
    float pagewid1;
    float pageht1;
    // True in the cases with an "h" command, even though these give a height and no header text.
    bool hdrgiven;
};

class Dimensions : public ::testing::TestWithParam<DimensionCase> {};

// The records are globals that the scan fills, so they are read after block() has returned. The
// status -1 means that the block was read without a stop; refused input gives 1.
TEST_P(Dimensions, AreRoundedToWholePoints) {
    const DimensionCase& c = GetParam();
    test::MusicScan scan(c.music);
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    // Exact comparison of floats works here because whole points of this size have an exact float
    // value.
    EXPECT_EQ(compage.pagewid1, c.pagewid1);
    EXPECT_EQ(compage.pageht1, c.pageht1);
    EXPECT_EQ(c1omget.hdrgiven, c.hdrgiven);
    // One note shows that the reading went on after the command and reached the c0, with no letter
    // of the command taken for a note.
    EXPECT_EQ(a1ll.nnotes1(1), 1);
}

// An inch counts 72 points: 7.5 x 72 = 540, 6 x 72 = 432, 7 x 72 = 504. 250 mm are 250 / 25.4 x 72
// = 708.66, rounded to 709. A number without a unit is in points, and 500.5 must give 501, where
// rounding half to even would give 500. In "w7ic0" the unit itself ends the command, so no blank
// is needed before the note.
INSTANTIATE_TEST_SUITE_P(Cases, Dimensions,
                         ::testing::Values(DimensionCase{"inches", "w7.5i c0 /", 540.0f, 740.0f, false},
                                           DimensionCase{"millimetres", "h250m c0 /", 524.0f, 709.0f, true},
                                           DimensionCase{"plainPoints", "w524 c0 /", 524.0f, 740.0f, false},
                                           DimensionCase{"points", "w500p c0 /", 500.0f, 740.0f, false},
                                           DimensionCase{"fractionRoundsHalfUp", "w500.5 h600.4p c0 /", 501.0f, 600.0f,
                                                         true},
                                           DimensionCase{"lowerLetterSetsTheWidth", "l6i c0 /", 432.0f, 740.0f, false},
                                           DimensionCase{"unitEndsTheCommand", "w7ic0 /", 504.0f, 740.0f, false}),
                         [](const auto& info) { return info.param.name; });

// The text commands leave their own line at once and skip the next one,
// whatever it holds; later messages still name the right line.
TEST(PageTextScan, TextLineIsSkippedAndCounted) {
    // The commands come bare, with a signed offset after "h", and with the three letters that "T"
    // takes.
    for (const char* head : {"h", "h+2", "h-12", "l", "Tt", "Ti", "Tc"}) {
        // The "~" serves as a probe, since it is refused wherever it is read as music. It stands
        // on the command's own line, on the text line and on the music line, and the line named in
        // the report tells which one the scanner met first.
        test::MusicScan scan(std::string(head) + " c0 ~ ignored\n~~ [text] ~~\nc0 ~");
        ASSERT_EQ(scan.block(), 1) << head;
        const std::string console = scan.h.console();
        EXPECT_NE(console.find("ERROR in line 3, bar 2 This character is not allowed here\n"), std::string::npos)
            << head << console;
        EXPECT_EQ(a1ll.nnotes1(1), 1) << head;
    }
}

// The offset form "h+3" and the bare "l" both take the next line as text. The first sets the
// header flag, the second leaves it false.
TEST(PageTextScan, HeaderTextIsRecordedInEitherForm) {
    test::MusicScan scan("h+3\nA header\nc0 /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_TRUE(c1omget.hdrgiven);
    // As a text command "h" leaves the page height alone; the 3 is an offset and not a dimension.
    EXPECT_EQ(compage.pageht1, 740.0f);
    test::MusicScan lower("l\nlower text\nc0 /");
    ASSERT_EQ(lower.block(), -1) << lower.h.console();
    // This is the same global record in which the first scan left the flag true, so the second
    // scan must not inherit it.
    EXPECT_FALSE(c1omget.hdrgiven);
}

// A text command on the last line: its text is blank, the end of the input
// is met as after any symbol and the missing "/" is supplied.
TEST(PageTextScan, TextCommandOnTheLastLine) {
    for (const char* head : {"h", "l", "Tt"}) {
        // No line break follows the command, so the input ends where the text line would begin.
        // The first block only puts the command into a later block, on the last line.
        test::MusicScan scan(std::string("c0 /\n") + head);
        ASSERT_EQ(scan.block(), -1) << head;
        ASSERT_EQ(scan.nextBlock(), -1) << head << scan.h.console();
        // The supplied "/" has to close the block properly, not just avoid an error.
        EXPECT_FALSE(scan.isinblock) << head;
        // The expected report quotes the first letter of the command, so for "Tt" it is "T" and
        // not "t".
        EXPECT_NE(scan.h.console().find("Last non-blank character is \"" + std::string(1, head[0]) + "\""),
                  std::string::npos)
            << head << scan.h.console();
    }
}

// A text command at the end of a macro being played finds no text line in
// the macro: the text is blank and the reading goes on after the play
// command, no stored line lost.
TEST(PageTextScan, TextCommandAtTheEndOfAPlayedMacro) {
    test::MusicScan scan("MS1 c4 d Tt M\nMP1 e f |\nc0 /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    // The four notes c4 d e f fill bar 1 and the c0 fills bar 2, which gives five notes in two
    // bars. A count of 7 would mean that the notes were also taken while the macro was stored.
    EXPECT_EQ(a1ll.nnotes1(1), 5);
    EXPECT_EQ(a1ll.nbarblk, 2);
    // The title is recorded by its bit although its text is blank.
    EXPECT_EQ(c1omget.ititlines, 2);
}

// A title sets the value 2 and a composer adds 4. The second "Tt" leaves the value at 2, so the
// bits are combined and not summed, and the second block keeps what the first one set: 2 + 4 = 6.
TEST(TitleScan, BitsCollectOverThePiece) {
    test::MusicScan scan("Tt\nA title\nTt\nThe same title\nc0 /\nTc\nA composer\nc0 /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(c1omget.ititlines, 2);
    ASSERT_EQ(scan.nextBlock(), -1) << scan.h.console();
    EXPECT_EQ(c1omget.ititlines, 6);
}

// One "S" command with the systems, pages and music size expected after it. Items the command
// leaves out are expected at the header values that the test sets.
struct SystemsCase {
    const char* name;
    const char* music;
    int nsyst;
    int npages;
    int musicsize;
};

class Systems : public ::testing::TestWithParam<SystemsCase> {};

TEST_P(Systems, ReplaceTheHeaderValues) {
    const SystemsCase& c = GetParam();
    test::MusicScan scan(c.music);
    // These stand for the values of the input's header. They are set before block() so that the
    // scan finds them, and they differ from the expected results wherever a case means to show a
    // replacement.
    compage.nsyst = 4;
    compage.npages = 1;
    commus.musicsize = 16;
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(compage.nsyst, c.nsyst);
    EXPECT_EQ(compage.npages, c.npages);
    EXPECT_EQ(commus.musicsize, c.musicsize);
}

// "S9" replaces the systems and keeps 1 page and size 16. The "P" and "m" items may come in either
// order. A "P" without a number gives 0 pages, not the header's 1. Fractions go to the nearest
// whole number: 6.5 systems become 7 and 1.4 pages become 1.
INSTANTIATE_TEST_SUITE_P(Cases, Systems,
                         ::testing::Values(SystemsCase{"all", "S6P2m20 c0 /", 6, 2, 20},
                                           SystemsCase{"systemsOnly", "S9 c0 /", 9, 1, 16},
                                           SystemsCase{"anyOrder", "S8m24P3 c0 /", 8, 3, 24},
                                           SystemsCase{"blankPagesMeansLetTheLayoutChoose", "S5P c0 /", 5, 0, 16},
                                           SystemsCase{"roundedToNearest", "S6.5P1.4m29 c0 /", 7, 1, 29}),
                         [](const auto& info) { return info.param.name; });

// A new music size must also renew the note head width, because shifts given in note heads are
// turned into points with it. Size 20 gives 6 points.
TEST(SystemsScan, HeadWidthFollowsTheNewSize) {
    test::MusicScan scan("S6P2m20 c0 /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_FLOAT_EQ(c1omnotes.hdwidth1, 6.0f);
}

// The number and the letters "l", "r" and "c" may come in either order, and letters may follow one
// another, as in "Plrl999". After "c" the text may be quoted, unquoted, empty between quotes or
// missing. 999 is the highest number accepted.
TEST(PageNumberScan, AcceptedForms) {
    for (const char* music : {"P c0 /", "Plc\"Sonata in C\" c0 /", "P12rc\"Sonata\" c0 /", "PcRunning c0 /", "Pc c0 /",
                              "Plrl999 c0 /", "P3c\"\" c0 /"}) {
        test::MusicScan scan(music);
        EXPECT_EQ(scan.block(), -1) << music << scan.h.console();
        // The texts contain letters that are also note names, so a count above 1 would mean that
        // part of a text was read as music.
        EXPECT_EQ(a1ll.nnotes1(1), 1) << music;
    }
}

TEST(PageNumberScan, QuotedTextMayHoldBlanksAndOtherSymbols) {
    // Outside the quotes, "a" and "b" could be read as notes and the "/" would end the staff's
    // input. One note and a closed block show that the scanner jumped to the closing quote.
    test::MusicScan scan("Pc\"a / b\" c0 /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(a1ll.nnotes1(1), 1);
    EXPECT_FALSE(scan.isinblock);
}

// Bars are numbered through the piece and not per block: the first block holds bars 1 to 4, so the
// "W1.25" that opens the second block belongs to bar 5.
TEST(MinimumSpaceScan, GoesToTheBarItStandsIn) {
    test::MusicScan scan("c0 | c0 | W2 c0 | W.5 c0 /\nW1.25 c0 /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    // A value of -1 marks a bar without a minimum of its own; bar 6 shows that it also stands
    // beyond the last bar read.
    EXPECT_EQ(c1omnotes.wspbar1(1), -1.0f);
    EXPECT_EQ(c1omnotes.wspbar1(3), 2.0f);
    EXPECT_EQ(c1omnotes.wspbar1(4), 0.5f);
    ASSERT_EQ(scan.nextBlock(), -1) << scan.h.console();
    EXPECT_EQ(c1omnotes.wspbar1(5), 1.25f);
    EXPECT_EQ(c1omnotes.wspbar1(6), -1.0f);
}

TEST(FigureRoomScan, FIsAcceptedAndClearsTheRoom) {
    test::MusicScan scan("F c0 /");
    // The room is on before the scan; without this check the test would also pass if the flag had
    // been false from the start.
    ASSERT_TRUE(compage.figspace);
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_FALSE(compage.figspace);
}

struct ErrorCase {
    const char* name;
    const char* music;    // the block in which the error stands
    const char* message;  // as shown, up to its "!"
    // Column in the input line, counted from 1, at which the marker must stand. For many range
    // errors it is the last character of the number or the one after it, since the value is known
    // only there.
    int col;
    int line = 1;
    bool secondBlock = false;  // the block follows a first block "c0 /"
    // Number of voices; 2 lets a command stand at the start of the second staff, which is not the
    // beginning of the block.
    int nv1 = 1;
    int npages = 1;  // the header's pages
};

class PageCommandErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(PageCommandErrors, AreReportedAtTheirColumn) {
    const ErrorCase& c = GetParam();
    test::MusicScan scan(c.secondBlock ? std::string("c0 /\n") + c.music : std::string(c.music), {.nv1 = c.nv1});
    // The header values matter to the "S" cases. A blank "S" leaves 0 systems: with the header's 1
    // page that fails as npages > nsyst, while with 0 pages it passes that test and is refused for
    // having no system.
    compage.nsyst = 4;
    compage.npages = c.npages;
    commus.musicsize = 20;
    if (c.secondBlock) {
        // The first block must pass, or the status 1 below could come from the wrong block.
        ASSERT_EQ(scan.block(), -1) << scan.h.console();
    }
    ASSERT_EQ(c.secondBlock ? scan.nextBlock() : scan.block(), 1) << scan.h.console();
    const int line = c.line;
    const std::string console = scan.h.console();
    // The bar number is left open, since the table gives none.
    EXPECT_NE(console.find("ERROR in line " + std::to_string(line) + ", bar "), std::string::npos) << console;
    // The blank before and the line break after the message make sure that it is complete and not
    // part of a longer one.
    EXPECT_NE(console.find(std::string(" ") + c.message + "\n"), std::string::npos) << console;
    EXPECT_NE(console.find(test::markerAt(c.col)), std::string::npos) << console;
    // The error record holds the line number right-aligned in six columns. Five blanks are enough
    // because the lines in the table have one digit.
    EXPECT_EQ(scan.h.errorRecord(), "     " + std::to_string(line) + "\n");
}

// Sizes are tested after rounding: 0.4 points and .001 inch (0.072 points) both become 0 and are
// refused. A zero does not count as a number in "h+0" and "S6m0". "S50P41" asks for 50 systems so
// that the limit of 40 pages is met and not the rule npages > nsyst. "l7i" after a note is refused
// like a text command, although it is a dimension. Changing the order of the checks in the scanner
// can change which message such inputs get.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageCommandErrors,
    ::testing::Values(
        ErrorCase{"illegalAfterLetter", "hx", "Illegal character after \"l\", \"w\", or \"h\"", 2},
        ErrorCase{"signOnlyAfterH", "l+2", "\"+\" or \"-\" not permitted here", 2},
        ErrorCase{"digitAfterSign", "h+0", "There must be a digit here", 3},
        ErrorCase{"widthNeedsDigit", "w c0 /", "Symbol \"w\" (width) must be followed by a digit", 2},
        ErrorCase{"textNotInColumnOne", "  h", "\"h\" or \"l\" must be first character in line", 3},
        ErrorCase{"offsetTextNotInColumnOne", " h-2", "\"h\" or \"l\" must be first character in line", 3},
        ErrorCase{"textAfterANote", "c0 h\ntext\n", "\"h\" and \"l\" are only allowed at beginning of block", 4},
        ErrorCase{"dimensionAfterANote", "c0 l7i /", "\"h\" and \"l\" are only allowed at beginning of block", 4},
        ErrorCase{"textOnTheSecondStaff", "c0 /\nl\ntext\n", "\"h\" and \"l\" are only allowed at beginning of block",
                  1, 2, false, 2},
        ErrorCase{"illegalUnit", "w7x", "Illegal unit; must be \"p\",\"i\",or\"m\"", 3},
        ErrorCase{"dimensionInLaterBlock", "w7i c0 /", "Symbol must go at top of first input block", 2, 2, true},
        ErrorCase{"zeroWidth", "w0.4 c0 /", "Page width or height must be at least 1 point", 5},
        ErrorCase{"zeroHeight", "h.001i c0 /", "Page width or height must be at least 1 point", 6},
        ErrorCase{"titleLetter", "Tx", "Must put \"i\", \"t\", or \"c\" after \"T\"", 2},
        ErrorCase{"systemsInLaterBlock", "S6 c0 /", "\"S\" can only be in first input block", 1, 2, true},
        ErrorCase{"systemsNeedDigit", "SP2", "A digit must follow \"S\"", 2},
        ErrorCase{"systemsItem", "S6Q", "Illegal character in \"S\" symbol", 3},
        ErrorCase{"pagesNeedNumber", "S6Px", "Must have a number here", 4},
        ErrorCase{"sizeNeedsNumber", "S6m0", "Must have a number here", 4},
        ErrorCase{"moreSystemsThanPages", "S1P2 c0 /", "Error in input file: npages > nsyst", 1},
        ErrorCase{"blankSystemsBelowHeaderPages", "c0 S /", "Error in input file: npages > nsyst", 4},
        ErrorCase{"musicSize", "S6m18 c0 /", "Musicsize must be 16, 20, 24, or 29", 1},
        ErrorCase{"tooManySystems", "S128 c0 /", "Error in input file: at most 127 systems are possible", 1},
        ErrorCase{"tooManyPages", "S50P41 c0 /", "Error in input file: at most 40 pages are possible", 1},
        ErrorCase{"noSystems", "S c0 /", "Error in input file: nsyst must be at least 1", 1, 1, false, 1, 0},
        ErrorCase{"pageNumberAfterANote", "c0 P", "Only allowed at beginning of block", 4},
        ErrorCase{"pageNumberOnTheSecondStaff", "c0 /\nP c0 /", "Only allowed at beginning of block", 1, 2, false, 2},
        ErrorCase{"pageNumberLetter", "P2x", "Only \"l\",\"r\",\"c\" or digit allowed after \"P\"", 3},
        ErrorCase{"pageNumberTooWide", "P1000 c0 /", "Page number must be at most 999", 5},
        ErrorCase{"pageTextUnclosed", "Pc\"Sonata c0 /", "Missing close quote after page number command (P)", 3},
        ErrorCase{"minimumSpaceNumber", "Wx", "Expected a number to start here", 2}),
    [](const auto& info) { return info.param.name; });

// A closing quote in column 128 is too late; a text without a blank up to
// column 128 has no end; the text holds at most 60 characters.
TEST(PageNumberScan, TextMustEndInsideTheLineAndFitItsField) {
    // The start of a line up to the end of the page text, and the message it must give.
    struct Case {
        std::string head;
        const char* message;  // "" when accepted
    };
    // The opening quote stands in column 3, so 124 letters fill columns 4 to 127 and the closing
    // quote falls in column 128. Without quotes, 126 letters fill columns 3 to 128 and leave no
    // blank. The pairs with 61 and 60 letters stand on both sides of the length limit, once in
    // each form.
    for (const Case& c :
         {Case{"Pc\"" + std::string(124, 'x') + "\"", "Missing close quote after page number command (P)"},
          Case{"Pc" + std::string(126, 'x'), "No blank after page header text in this line"},
          Case{"Pc\"" + std::string(61, 'x') + "\"", "Page header text can have at most 60 characters"},
          Case{"Pc" + std::string(61, 'x'), "Page header text can have at most 60 characters"},
          Case{"Pc\"" + std::string(60, 'x') + "\"", ""}, Case{"Pc" + std::string(60, 'x'), ""}}) {
        // The music line lets the accepted texts complete a block; the line break after an
        // unquoted text ends it as a blank would.
        test::MusicScan scan(c.head + "\nc0 /");
        const std::string message = c.message;
        ASSERT_EQ(scan.block(), message.empty() ? -1 : 1) << c.head << scan.h.console();
        if (!message.empty()) {
            // The marker, without its first character, must follow the message's line break
            // directly. This ties message and column together, and column 3 is where the text or
            // its opening quote begins in the four refused cases.
            EXPECT_NE(scan.h.console().find(" " + message + "\n" + test::markerAt(3).substr(1)), std::string::npos)
                << scan.h.console();
        }
    }
}

}  // namespace
}  // namespace zvk
