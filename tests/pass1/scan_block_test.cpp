// Bar-line checks, ends of lines of music, second lines, forced beams and
// the end of the input in the first pass's scanner.
#include <gtest/gtest.h>

#include <string>

#include "common/records/inbuff.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/pass1_state.hpp"
#include "pass1/scan_fixture.hpp"

namespace zvk {
namespace {

// Drives the scanner over short pieces of music and checks where it stops and what it leaves in
// the global records. MusicScan loads the text and sets those records, so a test that plants a
// state of its own does it between building the scan and calling block(). A status of -1 means
// that the block or the input ended, 1 that the scanner refused the music. After a refusal the
// tests read the console text, since its marker column shows which character was being read.
TEST(BlockScan, TwoStavesWithASecondLine) {
    test::MusicScan scan("c4 d e f | g a b c //\nc2 c | c0 /\nc0 | c0 /", {.nv1 = 2});
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_FALSE(scan.isinblock);
    EXPECT_EQ(c1ommvl.nvmx1(1), 2);
    EXPECT_EQ(c1ommvl.ivmx1(1, 2), 3);
    EXPECT_EQ(c1ommvl.nvmx1(2), 1);
    EXPECT_TRUE(commidi.istwoline(1));  // with or without MIDI
    EXPECT_FALSE(commidi.istwoline(2));
    EXPECT_EQ(a1ll.nnotes1(1), 8);
    EXPECT_EQ(a1ll.nnotes1(3), 3);
    EXPECT_EQ(a1ll.nnotes1(2), 2);
    EXPECT_EQ(a1ll.nbarblk, 2);
    EXPECT_EQ(a1ll.nncumbar(1, 1), 4);
    // The counts in nncumbar run on from bar to bar: four notes in each of two bars give 4, then
    // 8.
    EXPECT_EQ(a1ll.nncumbar(1, 2), 8);
    EXPECT_EQ(a1ll.nncumbar(3, 1), 2);
    EXPECT_EQ(a1ll.nncumbar(3, 2), 3);
    EXPECT_EQ(a1ll.nncumbar(2, 2), 2);
    EXPECT_EQ(a1ll.iv1, 2);
    EXPECT_EQ(c1ommvl.ivx1, 2);
}

TEST(BlockScan, SecondLinesAreNumberedAfterTheFirstLines) {
    // Staves 2 and 3 both have a second line. They get 4 and 5, that is nv1 + 1 and nv1 + 2, in
    // the order in which they are opened.
    test::MusicScan scan("c0 /\nc0 //\nc0 /\nc0 //\nc0 /", {.nv1 = 3});
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(c1ommvl.ivmx1(2, 2), 4);
    EXPECT_EQ(c1ommvl.ivmx1(3, 2), 5);
}

TEST(BlockScan, RestOfTheLineAfterTheSlashIsNotRead) {
    test::MusicScan scan("c4 d e f / g4 a b c /\nc0 / any words ~~ here", {.nv1 = 2});
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(a1ll.nnotes1(1), 4);
    EXPECT_EQ(a1ll.nnotes1(2), 1);
}

// "c0" and 125 blanks fill 127 columns, so the slash is the last of the 128. That inextln is still
// 2 shows that the second line was not fetched to look for another slash.
TEST(BlockScan, SlashInColumn128IsFollowedByABlank) {
    // Read on into the next line, the "/" there would open a second line.
    test::MusicScan scan("c0" + std::string(125, ' ') + "/\n/ c0 /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_FALSE(scan.isinblock);
    EXPECT_EQ(c1ommvl.nvmx1(1), 1);
    EXPECT_EQ(inbuff.inextln, 2);
}

TEST(BlockScan, PickupBarStartsEveryLineOfTheFirstBlock) {
    // The pickup is 16 long and a full bar 64. The second voice must begin with the short bar
    // again, or its "|" after c4 would be out of place. Both bars count in nbarblk, and lenbar is
    // left at the full length.
    test::MusicScan scan("c4 | d e f g /\nc4 | d0 /", {.nv1 = 2, .lenbarful = 64, .lenpick = 16});
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(a1ll.nbarblk, 2);
    EXPECT_EQ(a1ll.lenbar, 64);
}

TEST(BlockScan, ForcedBeams) {
    // The forms are a beam ended with "]j", two beams joined by "]-[" or "][", and options after
    // "[". Each string fills exactly one bar of 64, so that nothing but the beam symbols could
    // stop the scan.
    for (const char* music : {"[ c8 d ] [u+12 e f ]j g2 /", "[ c8 d ]-[ e f ] g2 /", "[lm3-2 c8 d ][ e f ] g2 /",
                              "[jhf: c1 d e f ] g8 a b4 c /"}) {
        test::MusicScan scan(music);
        EXPECT_EQ(scan.block(), -1) << music << scan.h.console();
        EXPECT_FALSE(c1omget.fbeamon1) << music;
    }
}

// A sticky state left on is only a warning: the block still ends with -1 and the state is switched
// off, so that it cannot reach the next block. The warning names bar 2 because the single bar is
// already complete, and it writes the line number to the error record just as an error does.
TEST(BlockScan, EndOfBlockWarningsClearStickyStates) {
    test::MusicScan scan("c4S1: d e f /");
    ASSERT_EQ(scan.block(), -1);
    EXPECT_FALSE(comkeys.stemrept1);
    EXPECT_NE(scan.h.console().find(" ERROR in line 1, bar 2 WARNING: Block ended with sticky stemshrink still on\n"),
              std::string::npos)
        << scan.h.console();
    EXPECT_EQ(scan.h.errorRecord(), "     1\n");
}

TEST(BlockScan, RepeatedOrnamentWarning) {
    test::MusicScan scan("c0 /");
    comkeys.ornrept1 = true;
    ASSERT_EQ(scan.block(), -1);
    EXPECT_FALSE(comkeys.ornrept1);
    EXPECT_NE(scan.h.console().find("WARNING: Block ended with repeated ornament still on\n"), std::string::npos);
}

struct BlockErrorCase {
    const char* name;
    const char* music;
    const char* message;
    int line;
    int col;
    // The cases that compare staves set this to 2; the others need a single staff.
    int nv1 = 1;
};

class BlockErrors : public ::testing::TestWithParam<BlockErrorCase> {};

// The scan must stop with status 1 and show the message, its line and its marker column together,
// and the error record must hold the same line number.
TEST_P(BlockErrors, AreReportedAtTheirColumn) {
    const BlockErrorCase& c = GetParam();
    test::MusicScan scan(c.music, {.nv1 = c.nv1});
    ASSERT_EQ(scan.block(), 1) << scan.h.console();
    test::expectScanReport(scan.h, c.line, c.message, c.col);
}

// The column is that of the character at which the rule fails. In "c4 d e f g /" five quarters
// make 80, which is no multiple of 64, and this is seen at the slash in column 12. "[ c8 d /" is
// only 16 long, yet the open beam is what gets reported, so that check comes before the one on the
// length. A "%" is refused here because it stands in column 4, not in column 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockErrors,
    ::testing::Values(
        BlockErrorCase{"barLineOutOfPlace", "c4 | d e f /", "Bar line marker out of place", 1, 4},
        BlockErrorCase{"notDivisible", "c4 d e f g /", "Block duration not divisible by lenbar", 1, 12},
        BlockErrorCase{"notEqualToVoice1", "c0 /\nc0 c0 /", "Block duration not equal to voice 1", 2, 7, 2},
        BlockErrorCase{"secondLineShort", "c0 c0 //\nc0 /", "Block duration not equal to voice 1", 2, 4},
        BlockErrorCase{"thirdLineOfAStaff", "c0 //\nc0 //\nc0 /", "A staff can have only two lines of music", 2, 5},
        BlockErrorCase{"beamOpenAtEnd", "[ c8 d /", "Block ended with forced beam open", 1, 8},
        BlockErrorCase{"unbeamable", "[ c4 d ] /", "Unbeamable thing in forced beam", 1, 5},
        BlockErrorCase{"beamInBeam", "[ c8 [", "Started forced beam while another was open", 1, 6},
        BlockErrorCase{"beamOption", "[x", "Illegal character after [", 1, 2},
        BlockErrorCase{"beamSignWithoutNumber", "[+ c8", "Expected a number after \"+\" or \"-\"", 1, 3},
        BlockErrorCase{"beamMultiplicity", "[m5", "Forced multiplicity for a beam must be 1, 2, 3, or 4", 1, 3},
        BlockErrorCase{"stopWithoutStart", "c0 ] /", "Forced beam stop with no corresponding start", 1, 4},
        BlockErrorCase{"afterBeamStop", "[ c8 d ]x", "\"]\" must be followed by blank, \"j\", \"-\", or \"[\"", 1, 9},
        BlockErrorCase{"brokenBeamSequence", "[ c8 d ]- x", "Only sequence allowed here is \"[ \"", 1, 10},
        BlockErrorCase{"restartNeedsBlank", "[ c8 d ][x", "This character must be a blank", 1, 10},
        BlockErrorCase{"jNeedsBlank", "[ c8 d ]jx", "This character must be a blank", 1, 10},
        BlockErrorCase{"percentInsideLine", "c0 %", "This character is not allowed here", 1, 4},
        BlockErrorCase{"unknownCharacter", "c0 ~", "This character is not allowed here", 1, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlockScan, GroupShiftMayNotStayOnAcrossABarLine) {
    struct Case {
        const char* music;
        int col;
    };
    // The stop comes at the bar line, at the slash, or once another note has been read. In "c0 d4
    // e" the bar is full after c0, but the report waits until d4 has been read, at column 6.
    for (const Case& c : {Case{"c4 d e f | g", 10}, Case{"c0 d4 e", 6}, Case{"c0 /", 4}}) {
        test::MusicScan scan(c.music);
        comkeys.lgrpshft1 = true;
        EXPECT_EQ(scan.block(), 1) << c.music;
        EXPECT_NE(scan.h.console().find(" Bar ended with user-defined shift still on\n"), std::string::npos)
            << scan.h.console();
        EXPECT_NE(scan.h.console().find(test::markerAt(c.col)), std::string::npos) << scan.h.console();
    }
}

// Calls g1etnote directly, because the flag has to be looked at between two notes and block()
// would run on to the slash. The first call fills the bar with c0 while the shift is on, which
// sets lshftbar1. The second finds the shift off and clears it instead of stopping.
TEST(BlockScan, BarEndedDuringAGroupShiftIsNoted) {
    test::MusicScan scan("c0 d4 e f g /");
    comkeys.lgrpshft1 = true;
    scan.h.clearOutput();
    startInputBlock();
    bool isinblock = true;
    int lfigon = 0;
    bool isoptim = false;
    EXPECT_EQ(test::stopStatus([&] { g1etnote(isinblock, lfigon, isoptim); }), -1);
    EXPECT_TRUE(comkeys.lshftbar1);
    comkeys.lgrpshft1 = false;  // the shift ends before the next note
    EXPECT_EQ(test::stopStatus([&] { g1etnote(isinblock, lfigon, isoptim); }), -1);
    EXPECT_FALSE(comkeys.lshftbar1);
}

TEST(SymbolTable, BassClefStemSwitchIsAcceptedAsItStands) {
    test::MusicScan scan("c0 B /");
    EXPECT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(a1ll.nnotes1(1), 1);
}

TEST(BlockScan, ClefWaitingForItsNoteAtTheEndOfALine) {
    test::MusicScan scan("/");
    // Set by hand, as if a clef had been read with no note after it. The slash is the first
    // character, so the marker stands at column 1.
    c1omnotes.clefpend1 = true;
    ASSERT_EQ(scan.block(), 1);
    EXPECT_NE(scan.h.console().find(" May not enter clef at end of input block\n v\n"), std::string::npos)
        << scan.h.console();
}

TEST(BlockScan, NotDivisibleShowsTheBarLength) {
    test::MusicScan scan("c4 d e f g /");
    ASSERT_EQ(scan.block(), 1);
    EXPECT_NE(scan.h.console().find("^\n lenbar is 64\n"), std::string::npos) << scan.h.console();
}

TEST(BlockScan, VoiceMismatchShowsBothBarCounts) {
    test::MusicScan scan("c0 /\nc0 c0 /", {.nv1 = 2});
    ASSERT_EQ(scan.block(), 1);
    EXPECT_NE(scan.h.console().find("\n # of bars in voice 1, current voice: 1 2\n"), std::string::npos)
        << scan.h.console();
}

TEST(BlockScan, DigitAfterBeamStartExplainsTheRule) {
    test::MusicScan scan("[3 c8 d ]");
    ASSERT_EQ(scan.block(), 1);
    const std::string console = scan.h.console();
    EXPECT_NE(console.find(" After \"[\", digits must now be preceeded by \"+\" or \"-\"\n"), std::string::npos);
    EXPECT_NE(console.find(" ^\n You will have to edit older sources to meet this rqmt,\n"
                           " but it was needed to allow 2-digit height adjustments.\n"
                           " Sorry for the inconvenience.  --The Management\n"),
              std::string::npos)
        << console;
}

// Five staves with two lines and three with one make 5 * 2 + 3 = 13, one over the limit. This
// message has no line or bar number, and nothing is written to the error record.
TEST(BlockScan, ThirteenLinesOfMusicAreRefused) {
    std::string music;
    for (int staff = 1; staff <= 8; ++staff) music += staff <= 5 ? "c0 //\nc0 /\n" : "c0 /\n";
    test::MusicScan scan(music, {.nv1 = 8});
    EXPECT_EQ(scan.block(), 1);
    EXPECT_EQ(scan.h.console(), " Cannot have more than 12 lines of music at once\n");
    EXPECT_EQ(scan.h.errorRecord(), "");
}

// The comment line falls in the middle of a bar. Skipping it must leave the bar count alone, so
// that the two quarters before it and the two after make one full bar.
TEST(BlockScan, PercentInColumnOneIsAComment) {
    test::MusicScan scan("c4 d\n% e f g ~ anything\ne f /");
    EXPECT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(a1ll.nnotes1(1), 4);
}

TEST(EndOfInput, AfterTheLastBlockEndsTheScan) {
    test::MusicScan scan("c0 /\n% trailing comment\n");
    ASSERT_EQ(scan.block(), -1);
    // The -1 here comes from the end of the input and not from a finished block; inputend1 is what
    // tells the two apart.
    EXPECT_EQ(scan.nextBlock(), -1);
    EXPECT_TRUE(c1omget.inputend1);
    EXPECT_EQ(scan.h.console(), "");
}

TEST(EndOfInput, MissingFinalSlashIsSupplied) {
    test::MusicScan scan("c4 d e f");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_FALSE(scan.isinblock);
    EXPECT_FALSE(c1omget.inputend1);
    EXPECT_EQ(scan.h.console(), "\n WARNING:\n Last non-blank character is \"f\", not \"/,%\"\n ASCII code:  102\n");
    EXPECT_EQ(scan.h.log(), "\nLast non-blank character is \"f\", not \"/,%\"\nASCII code:  102\n");
    // The text is 8 columns long as written, so 10 shows that two columns were added to close the
    // block. The end of the input is then noticed only by the next scan.
    EXPECT_EQ(inbuff.lenline(1), 10);
    EXPECT_EQ(c1omget.nlineinp, 2);  // the supplied line is counted
    EXPECT_EQ(scan.nextBlock(), -1);
    EXPECT_TRUE(c1omget.inputend1);
}

TEST(EndOfInput, InsideABlockIsRefused) {
    struct Case {
        const char* music;
        int nv1;
        int line;
        int col;
        int bar;
    };
    // A voice is still owed in the first and last cases, and the block is not closed in the
    // second. The report marks the place last read: the slash in column 10, the comment line after
    // a finished bar (hence bar 2), and the first slash of "//".
    for (const Case& c : {Case{"c4 d e f / g4 a b c /", 2, 1, 10, 1}, Case{"c0 /\nc4 d e f\n% comment\n", 2, 3, 1, 2},
                          Case{"c0 //\n", 1, 1, 4, 1}}) {
        test::MusicScan scan(c.music, {.nv1 = c.nv1});
        EXPECT_EQ(scan.block(), 1) << c.music;
        const std::string console = scan.h.console();
        EXPECT_NE(console.find("ERROR in line " + std::to_string(c.line) + ", bar " + std::to_string(c.bar) +
                               " Input ended inside an input block\n"),
                  std::string::npos)
            << console;
        EXPECT_NE(console.find(test::markerAt(c.col)), std::string::npos) << console;
        EXPECT_EQ(scan.h.errorRecord(), "     " + std::to_string(c.line) + "\n");
    }
}

TEST(EndOfInput, NoMusicAtAllIsRefused) {
    for (const char* music : {"", "% only a comment\n\n"}) {
        test::MusicScan scan(music);
        EXPECT_EQ(scan.block(), 1);
        EXPECT_EQ(scan.h.console(), " There is no music after the header in the input file\n");
        EXPECT_EQ(scan.h.log(), "There is no music after the header in the input file\n");
        // The max keeps the index at 1 or more when no lines were stored. For the empty text
        // music[0] is the terminating null, so reading it is valid and the expected length is 0.
        EXPECT_EQ(inbuff.lenline(std::max(inbuff.nbuflines, 1)), music[0] == '%' ? 1 : 0);
    }
}

}  // namespace
}  // namespace zvk
