// Notes, rests, dotted pairs, multibar rests and chord notes as the first
// pass's scanner reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/pass1_state.hpp"
#include "pass1/scan_fixture.hpp"

namespace zvk {
namespace {

// Scans short blocks of notes and rests and compares the durations, rest flags, bar counts and
// reports they leave behind. MusicScan holds the text and settings, block() and nextBlock() run
// the scanner, and the results are then read from global records, chiefly a1ll. A return of -1
// means the scan went through, which includes warnings, and 1 means the run was stopped. Tests
// that preset a record do so after building the MusicScan and before calling block(). Durations
// are in sixty-fourths of a whole note, so a 4/4 bar is 64.
std::vector<int> durations(int ivx) {
    std::vector<int> d;
    for (int n = 1; n <= a1ll.nnotes1(ivx); ++n) d.push_back(a1ll.ndur1(ivx, n));
    return d;
}

// Uses the same note order as durations(), so entry n of both vectors describes the same note; the
// C++ index is one less than the record's.
std::vector<bool> rests(int ivx) {
    std::vector<bool> r;
    for (int n = 1; n <= a1ll.nnotes1(ivx); ++n) r.push_back(a1ll.isrest1(ivx, n));
    return r;
}

struct DurationCase {
    const char* name;
    const char* music;  // one block of one staff in 4/4
    // One entry for each note or rest, both halves of a dotted or comma pair included; chord notes
    // get no entry.
    std::vector<int> durations;
};

class Durations : public ::testing::TestWithParam<DurationCase> {};

TEST_P(Durations, OfEveryNoteInTheBlock) {
    const DurationCase& c = GetParam();
    test::MusicScan scan(c.music);
    EXPECT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_FALSE(scan.isinblock);
    EXPECT_EQ(durations(1), c.durations);
    // The block's time has to be a whole number of 4/4 bars, so the durations of a new case must
    // add up to a multiple of 64.
    EXPECT_EQ(a1ll.itimeblk(1) % 64, 0);
}

// A dot makes 16 into 24 and its partner takes the remaining 8; a double dot makes 28, leaving 4
// for two notes of 2. A comma keeps the first note at 16 and gives the second 8. In "cs+2+0.5" the
// 2 belongs to the accidental shift and the note keeps the default 64, but in "cs+2 c" no second
// number follows, so the 2 is the duration code and both notes take 32. The 8 in "zb8" does not
// change the duration carried to "f", which stays 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, Durations,
    ::testing::Values(DurationCase{"codeCarriesOver", "c4 d e f /", {16, 16, 16, 16}},
                      DurationCase{"singleDigitIsTheDuration", "c4 d1 d d d e4 e /", {16, 4, 4, 4, 4, 16, 16}},
                      DurationCase{"secondDigitIsTheOctave", "c4 d41 e f /", {16, 16, 16, 16}},
                      DurationCase{"firstNoteTakesAWholeByDefault", "c /", {64}},
                      DurationCase{"dottedPair", "c4.d e2 /", {24, 8, 32}},
                      DurationCase{"commaPair", "c4,d e8 e2 /", {16, 8, 8, 32}},
                      DurationCase{"restInPair", "c4.r e2 /", {24, 8, 32}},
                      DurationCase{"dot", "c4d d8 e2 /", {24, 8, 32}},
                      DurationCase{"doubleDot", "c4dd d3 d e2 /", {28, 2, 2, 32}},
                      DurationCase{"doubleDotOnlyOnItsNote", "c4dd d3 d e4 e /", {28, 2, 2, 16, 16}},
                      DurationCase{"dotShift", "c4d+1+.5 d8 e2 /", {24, 8, 32}},
                      DurationCase{"standaloneDot", "c4 . d e2 /", {24, 8, 32}},
                      DurationCase{"standaloneComma", "c4 , d e8 e2 /", {16, 8, 8, 32}},
                      DurationCase{"fullBarRestOption", "r4p c4 d e f /", {64, 16, 16, 16, 16}},
                      DurationCase{"automaticFullBarRest", "r0 r /", {64, 64}},
                      DurationCase{"noAutomaticRestAfterAShorterRest", "r4 r c2 /", {16, 16, 32}},
                      DurationCase{"chordNotesTakeNoTime", "c4 zc ze d zfsi zfs+2-.5 e zb8 f /", {16, 16, 16, 16}},
                      DurationCase{"accidentalShift", "cs+2+0.5 /", {64}},
                      DurationCase{"signWithoutSecondNumberShiftsTheOctave", "cs+2 c /", {32, 32}},
                      DurationCase{"noteOptions", "c4ulaerc dfsniS2 eAo+ fD /", {16, 16, 16, 16}},
                      DurationCase{"stickyStemShrinkOnAndOff", "c4S1: d eS: f /", {16, 16, 16, 16}},
                      DurationCase{"accidentalHorizontalShift", "c2s<1 cn>.5 /", {32, 32}},
                      DurationCase{"restOptions", "r4+2 rb ro rL /", {16, 16, 16, 16}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoteScan, RestFlagsAndBarsOfTheBlock) {
    test::MusicScan scan("c4 r d e | r2 f /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(rests(1), (std::vector<bool>{false, true, false, false, true, false}));
    EXPECT_EQ(a1ll.nbarblk, 2);
    // The note counts are cumulative: bar 1 ends at note 4 and bar 2, with two more entries, at
    // note 6.
    EXPECT_EQ(a1ll.nncumbar(1, 1), 4);
    EXPECT_EQ(a1ll.nncumbar(1, 2), 6);
}

TEST(NoteScan, FullBarRestLeavesTheCodeOfTheLongestNoteInTheBar) {
    // If the typed 4 carried over, "c" would take 16 and the second bar would hold 32 of its 48.
    // With the half note left by the rest, 32 + 16 fills it.
    test::MusicScan scan("r4p c d4 /", {.nv1 = 1, .lenbarful = 48});  // 3/4
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    // ln(48.1)/ln 2 is 5.6: a half note; c and d take it.
    EXPECT_EQ(durations(1), (std::vector<int>{48, 32, 16}));
}

TEST(NoteScan, DurationCodeCarriesIntoTheNextBlock) {
    test::MusicScan scan("c8 d e f g a b c /\nd e f g a b c d /");
    ASSERT_EQ(scan.block(), -1);
    ASSERT_EQ(scan.nextBlock(), -1) << scan.h.console();
    // The second block has no digit at all, so the eight eighths come from the code left by the
    // first. The constructor arguments are count and value, both 8 here.
    EXPECT_EQ(durations(1), std::vector<int>(8, 8));
}

TEST(NoteScan, OctaveDigitWithSignWarnsAndGoesOn) {
    // The digit and the sign are tried in both orders, and column 4 is where the second of the two
    // stands in either string.
    for (const char* music : {"c44+ d e f /", "c4+4 d e f /"}) {
        test::MusicScan scan(music);
        EXPECT_EQ(scan.block(), -1) << music;
        EXPECT_NE(scan.h.console().find("*********WARNING*********\n"), std::string::npos);
        EXPECT_NE(scan.h.console().find("ERROR in line 1, bar 1 Before version 1.2, +/- was ignored if octave was\n"),
                  std::string::npos)
            << music;
        EXPECT_NE(scan.h.console().find(test::markerAt(4)), std::string::npos) << music;
        EXPECT_NE(scan.h.console().find(" explicitly specified.  May need to edit old editions\n"), std::string::npos);
        EXPECT_EQ(durations(1), std::vector<int>(4, 16));
        // The warning is written to the error record like an error, though the scan returns -1 and
        // keeps all four notes.
        EXPECT_EQ(scan.h.errorRecord(), "     1\n");
    }
}

TEST(NoteScan, MultibarRestTakesOneBarAndIsRecorded) {
    test::MusicScan scan("c0 rm8 /\nc0 rm8 /", {.nv1 = 2});
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(a1ll.nbarblk, 2);
    // The rest is in bar 2 of the block, and its length of 8 is kept apart from the bar count,
    // which grows by one.
    EXPECT_EQ(c1omnotes.ibarmrst1, 2);
    EXPECT_EQ(c1omnotes.nbarmbr1, 8);
    EXPECT_EQ(comkeys.nbarmbrs1, 0);  // the last staff gave it too
    // Staff 2 stores the multibar rest as one bar of 64, whatever its length.
    EXPECT_EQ(durations(2), (std::vector<int>{64, 64}));
}

TEST(NoteScan, MultibarRestOnEveryLineOfTheLastStaff) {
    // "//" starts a second line of music on staff 2, so the same rest is given three times for two
    // staves, and the repeat must not be taken for a mismatch.
    test::MusicScan scan("rm3 /\nrm3 //\nrm3 /", {.nv1 = 2});
    EXPECT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(c1omnotes.nbarmbr1, 3);
}

TEST(NoteScan, NoteTwoHundredAndOneIsRefused) {
    std::string music;
    // The short duration code keeps 200 notes well below fifteen bars, so the note limit is
    // reached first. Breaking after each fortieth note keeps the lines short of 128 columns.
    for (int n = 1; n <= 201; ++n) music += (n == 1 ? "c6" : "c") + std::string(n % 40 == 0 ? "\n" : " ");
    test::MusicScan scan(music);
    EXPECT_EQ(scan.block(), 1);
    EXPECT_NE(scan.h.console().find(">200 notes in line of music. Use smaller blocks\n"), std::string::npos);
    // The count stays at 200, so the extra note is refused before it is counted.
    EXPECT_EQ(a1ll.nnotes1(1), 200);
}

TEST(NoteScan, SixteenBarsInABlockAreRefused) {
    std::string music;
    // Each "c0" fills a bar. The report names bar 17, the one after the sixteenth, since the
    // excess is found when that bar is complete.
    for (int n = 1; n <= 16; ++n) music += "c0 ";
    test::MusicScan scan(music);
    EXPECT_EQ(scan.block(), 1);
    EXPECT_NE(scan.h.console().find("bar 17 Cannot have more than 15 bars in an input block\n"), std::string::npos)
        << scan.h.console();
}

TEST(NoteScan, TheBarPastTheLastOfThePieceIsRefused) {
    test::MusicScan scan("c0 c0 /");
    // Set after the MusicScan is built, so its setup cannot overwrite the value. The first "c0"
    // becomes bar 3998, the last one allowed, and the second, at column 4, is refused as bar 3999.
    c1omnotes.ibarcnt = 3997;
    EXPECT_EQ(scan.block(), 1);
    EXPECT_NE(scan.h.console().find("bar 3999 A piece can have at most 3998 bars\n"), std::string::npos)
        << scan.h.console();
    EXPECT_NE(scan.h.console().find(test::markerAt(4)), std::string::npos);
}

TEST(NoteScan, NoteInColumn128EndsThere) {
    // Were the note's options read on into the next line, "cr" would be
    // one note with a head shift.
    const std::string music = std::string(127, ' ') + "c\nr /";
    test::MusicScan scan(music);
    EXPECT_EQ(scan.block(), -1) << scan.h.console();
    // Neither symbol has a digit, so the note takes the default whole and the rest inherits it,
    // giving two full bars.
    EXPECT_EQ(durations(1), (std::vector<int>{64, 64}));
    EXPECT_EQ(rests(1), (std::vector<bool>{false, true}));
}

TEST(NoteScan, DoubledInXtupletOptionSetsItsBit) {
    test::MusicScan scan("c4 dD eF f /");
    ASSERT_EQ(scan.block(), -1);
    EXPECT_EQ(c1ommvl.itupflg1(1, 1), 0);
    // "D" and "F" set the same bit, number 18, on their own note; the first note shows that it is
    // not set by default.
    EXPECT_EQ(c1ommvl.itupflg1(1, 2), 1 << 18);
    EXPECT_EQ(c1ommvl.itupflg1(1, 3), 1 << 18);
}

TEST(NoteScan, NoteClearsAPendingClef) {
    test::MusicScan scan("c0 /");
    // Preset by hand, because the music has no clef that could raise the flag.
    c1omnotes.clefpend1 = true;
    ASSERT_EQ(scan.block(), -1);
    EXPECT_FALSE(c1omnotes.clefpend1);
}

// Errors: the report names the message at its column and the run ends with
// status 1.
struct ErrorCase {
    const char* name;
    const char* music;
    const char* message;  // as shown, up to its "!"
    int line;
    int col;
    // Cases that compare two staves give 2 here; the others leave it out and get one staff.
    int nv1 = 1;
};

class NoteErrors : public ::testing::TestWithParam<ErrorCase> {};

// The scan must stop with 1 before the report is compared, and the console is printed if it does
// not.
TEST_P(NoteErrors, AreReportedAtTheirColumn) {
    const ErrorCase& c = GetParam();
    test::MusicScan scan(c.music, {.nv1 = c.nv1});
    ASSERT_EQ(scan.block(), 1) << scan.h.console();
    test::expectScanReport(scan.h, c.line, c.message, c.col);
}

// Columns count from 1 and often fall on the last character read, not on the symbol's first. In
// "c2 d4 e2" the time before the last note is 48, and 48 + 32 passes 64; the report points at the
// digit in column 8. The limits are exclusive where the message says so: a vertical shift of
// exactly 31 is refused. The multibar cases with two staves cover a different length, a different
// bar, and a rest that one staff lacks.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoteErrors,
    ::testing::Values(
        ErrorCase{"spansBarLine", "c2 d4 e2 /", "This note spans a bar line", 1, 8},
        ErrorCase{"pairNeedsNote", "c4. d", "Expected note name or \"r\" here", 1, 4},
        ErrorCase{"restInPairTakesNoDigit", "c4.r1", "Only one digit allowed after rest symbol \"r\"", 1, 5},
        ErrorCase{"restTakesOneDigit", "r44", "Only one digit allowed after rest symbol \"r\"", 1, 3},
        ErrorCase{"threeDigits", "c456", ">2 digits in note symbol", 1, 4},
        ErrorCase{"pOnNote", "cp", "The option \"p\" only works with \"r\" (rest)", 1, 2},
        ErrorCase{"bOnNote", "cb", "You entered \"b\"; I expected \"rb\"", 1, 2},
        ErrorCase{"oOnNote", "co", "\"o\",\"L\" options only legal for rest, not note", 1, 2},
        ErrorCase{"afterA", "cAx", "\"o\",+\",\"-\",\"<\",\">\" are the only legal options here", 1, 3},
        ErrorCase{"shiftNeedsAccidental", "c<1", "Expected \"f\", \"s\", \"n\" or \"A\" before \"<\" or \">\"", 1, 1},
        ErrorCase{"shiftNeedsNumber", "cs<x", "Expected number after </> (accidental shift)", 1, 4},
        ErrorCase{"leftShiftTooFar", "cs<6 ", "Horizontal accidental shift must be >-5.35 and <1.0", 1, 4},
        ErrorCase{"rightShiftTooFar", "cs>2 ", "Horizontal accidental shift must be >-5.35 and <1.0", 1, 4},
        ErrorCase{"verticalShiftTooFar", "cs+31+0 ", "Vertical accidental shift must be less than 31", 1, 5},
        ErrorCase{"secondShiftNumber", "cs+2+x", "Expected 2nd number of accidental shift)", 1, 6},
        ErrorCase{"secondShiftTooFar", "cs+2-6 ", "Horiz. accidental shift must be >-5.35 and <1.0", 1, 6},
        ErrorCase{"stemNeedsNumber", "cSx", "There must be a number or colon here", 1, 3},
        ErrorCase{"stickyOffWhenOff", "cS:", "Turned off sticky stemshrinks without turning on", 1, 3},
        ErrorCase{"stemRange", "cS5 ", "Stemlength shortening must be from .5 to 4", 1, 3},
        ErrorCase{"stickyOnWhenOn", "cS2: dS2:", "Turned on sticky stemshrinks when already on", 1, 9},
        ErrorCase{"dotShiftSecondNumber", "cd+1+x", "Expected number after 2nd +/- (shift dot)", 1, 6},
        ErrorCase{"illegalOption", "c4q", "Illegal character", 1, 3},
        ErrorCase{"multibarInsideBar", "c4 rm2", "Multibar rest must start at beginning of bar", 1, 4},
        ErrorCase{"multibarNeedsCount", "rmx", "Expected an integer after \"rm\"", 1, 3},
        ErrorCase{"multibarEndsAtBlank", "rm2x", "Illegal character after \"rm\"", 1, 4},
        ErrorCase{"oneMultibarPerBlock", "rm2 rm2 /", "Multibar rest only OK at one time per block", 1, 5},
        ErrorCase{"multibarLengthsDiffer", "rm4 /\nrm3 /", "Must enter same multi-bar rest in every voice", 2, 4, 2},
        ErrorCase{"noteInMultibarBar", "rm4 /\nc0 /", "Must enter same multi-bar rest in every voice", 2, 1, 2},
        ErrorCase{"multibarInAnotherBar", "c0 rm4 /\nrm4 c0 /", "Must enter same multi-bar rest in every voice", 2, 4,
                  2},
        ErrorCase{"multibarOnlyOnLaterStaff", "c0 /\nrm4 /", "Must enter same multi-bar rest in every voice", 2, 4, 2},
        ErrorCase{"chordNeedsLetter", "c0 zh", "Expected chord note name here", 1, 5},
        ErrorCase{"chordANeedsAccidental", "c0 zcA", "Must have \"f,s,n\" before \"A\" in chord note", 1, 5},
        ErrorCase{"chordShiftNeedsAccidental", "c0 zc<", "Must have \"f,s,n,A\" before \"<\" or \">\"", 1, 5},
        ErrorCase{"chordShiftNeedsNumber", "c0 zcs<x", "Expected a number to start here for accidental shift", 1, 7},
        ErrorCase{"chordNumberNeedsAccidental", "c0 zc+1", "Number after +/- must follow \"d,s,f,n,A\"", 1, 6},
        ErrorCase{"chordPointNeedsDigit", "c0 zcs+.x", "\".\" here must be followed by a digit", 1, 8},
        ErrorCase{"chordSecondNumber", "c0 zcs+1+x", "Expected a number here", 1, 9},
        ErrorCase{"chordIllegal", "c0 zcq", "Illegal character in chord note", 1, 6},
        ErrorCase{"standaloneDotFirst", "c0 /\n. c0 /", "A \".\" or \",\" must follow a note of its line of music", 2,
                  1, 2},
        ErrorCase{"standaloneCommaFirst", ", c0 /", "A \".\" or \",\" must follow a note of its line of music", 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoteScan, InvalidDurationCodeEndsTheRunOnTheConsole) {
    test::MusicScan scan("c5 /");
    EXPECT_EQ(scan.block(), 1);
    // Compares the whole console, so this message comes without the line, bar and column of the
    // other errors; the log must stay empty too.
    EXPECT_EQ(scan.h.console(), "\n You entered an invalid note-length value: 5\n");
    EXPECT_EQ(scan.h.log(), "");
}

TEST(NoteScan, IllegalOptionShowsItsCode) {
    test::MusicScan scan("c4q");
    EXPECT_EQ(scan.block(), 1);
    // 113 is the decimal ASCII code of "q", printed after the marker line for the illegal
    // character.
    EXPECT_NE(scan.h.console().find("^\n ASCII code:  113\n"), std::string::npos) << scan.h.console();
}

}  // namespace
}  // namespace zvk
