// Xtuplets as the first pass's scanner reads them: durations and flag words
// of their notes, the symbols between the notes, and every refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/constant_tables.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/pass2_state.hpp"
#include "pass1/scan_fixture.hpp"

namespace zvk {
namespace {

// Bits of a note's flag word: the first marks a doubled note, the second a dotted one.
constexpr int kDoubled = 1 << 18;
constexpr int kDotted = 1 << 27;

// Collects the durations that the last scan left in the global record, so it must be called after
// block(). Notes are counted from 1. The unit is a 64th: c8 gives 8, c4 gives 16 and a whole bar
// of 4/4 gives 64.
std::vector<int> durations(int ivx) {
    std::vector<int> d;
    for (int n = 1; n <= a1ll.nnotes1(ivx); ++n) d.push_back(a1ll.ndur1(ivx, n));
    return d;
}

// Runs parallel to durations(), so entry n of both lists belongs to the same note.
std::vector<int> flagWords(int ivx) {
    std::vector<int> w;
    for (int n = 1; n <= a1ll.nnotes1(ivx); ++n) w.push_back(c1ommvl.itupflg1(ivx, n));
    return w;
}

// The two lists hold one entry per note of the block, including the notes after the group, and
// must therefore have the same length.
struct GroupCase {
    const char* name;
    const char* music;  // one block of one staff in 4/4
    std::vector<int> durations;
    std::vector<int> flags;
};

class Groups : public ::testing::TestWithParam<GroupCase> {};

// The notes of a group before the last get duration 0, so the sum over the block still gives the
// bar and the bar count stays right.
TEST_P(Groups, GiveTheirWholeDurationToTheLastNote) {
    const GroupCase& c = GetParam();
    test::MusicScan scan(c.music);
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_FALSE(scan.isinblock);
    // Comparing whole lists checks the number of notes too: a grace or chord note counted by
    // mistake would lengthen the list.
    EXPECT_EQ(durations(1), c.durations);
    EXPECT_EQ(flagWords(1), c.flags);
    EXPECT_EQ(a1ll.nbarblk, 1);
}

// In "c8x3 d e" the last note gets the 8 and the bar adds up: 8 + 8 + 16 + 32 = 64. A doubled note
// takes two of the places, so "c4x3 dD" is complete after two notes. A "d" before the "x" dots the
// group's duration, 16 + 8 = 24, or 28 with two dots; a "d" after the number dots the first note
// and sets its flag, and the duration stays 16. The symbols between the notes change neither list.
INSTANTIATE_TEST_SUITE_P(
    Cases, Groups,
    ::testing::Values(
        GroupCase{"triplet", "c8x3 d e c8 c4 c2 /", {0, 0, 8, 8, 16, 32}, {0, 0, 0, 0, 0, 0}},
        GroupCase{"firstDoubledBeforeX", "c4Dx3 d c4 c2 /", {0, 16, 16, 32}, {kDoubled, 0, 0, 0}},
        GroupCase{"firstDoubledAfterNumber", "c4x3F d c4 c2 /", {0, 16, 16, 32}, {kDoubled, 0, 0, 0}},
        GroupCase{"secondDoubledEndsTheGroup", "c4x3 dD e4 c2 /", {0, 16, 16, 32}, {0, kDoubled, 0, 0}},
        GroupCase{"firstDotted", "c4x3d d e c4 c2 /", {0, 0, 16, 16, 32}, {kDotted, 0, 0, 0, 0}},
        GroupCase{"furtherNoteDotted", "c4x3 dd e c4 c2 /", {0, 0, 16, 16, 32}, {0, kDotted, 0, 0, 0}},
        GroupCase{"dottedCode", "c4dx3 d e c8 c2 /", {0, 0, 24, 8, 32}, {0, 0, 0, 0, 0}},
        GroupCase{"doubleDottedCode", "c4ddx3 d e c1 c2 /", {0, 0, 28, 4, 32}, {0, 0, 0, 0, 0}},
        GroupCase{"fiveInAHalf", "c2x5 d e f g c2 /", {0, 0, 0, 0, 32, 32}, {0, 0, 0, 0, 0, 0}},
        GroupCase{"numberOptions", "c8x3n d e c8x3n+2+1 d e c8x3nf5s-3 d e c8x3Dnf d c8 c4 c8 /",
                  {0, 0, 8, 0, 0, 8, 0, 0, 8, 0, 8, 8, 16, 8},
                  {0, 0, 0, 0, 0, 0, 0, 0, 0, kDoubled, 0, 0, 0, 0}},
        GroupCase{"restInside", "c8x3 rb d c8 c4 c2 /", {0, 0, 8, 8, 16, 32}, {0, 0, 0, 0, 0, 0}},
        GroupCase{"symbolsBetweenNotes", "c8x3 ot d s+2 zc ?-1.5 ? e c8 c4 c2 /", {0, 0, 8, 8, 16, 32},
                  {0, 0, 0, 0, 0, 0}},
        GroupCase{"brokenBeam", "c8x3 d ][ e c8 c4 c2 /", {0, 0, 8, 8, 16, 32}, {0, 0, 0, 0, 0, 0}},
        GroupCase{"repeatedOrnamentsOnAndOff", "c8x3 ot: d o: e c8 c4 c2 /", {0, 0, 8, 8, 16, 32},
                  {0, 0, 0, 0, 0, 0}},
        GroupCase{"noteShiftsAndOctaves", "c8x3 ds+2+0.5 en<.5 c8 c4 c2 /", {0, 0, 8, 8, 16, 32},
                  {0, 0, 0, 0, 0, 0}},
        GroupCase{"octaveSign", "c8x3 d+4 e- c8 c4 c2 /", {0, 0, 8, 8, 16, 32}, {0, 0, 0, 0, 0, 0}},
        GroupCase{"acrossLinesWithComment", "c8x3 d\n% a comment\n e c8 c4 c2 /", {0, 0, 8, 8, 16, 32},
                  {0, 0, 0, 0, 0, 0}},
        GroupCase{"figureBeforeSecondNote", "c8x3 6+2 d e c8 c4 c2 /", {0, 0, 8, 8, 16, 32}, {0, 0, 0, 0, 0, 0}},
        GroupCase{"groupInForcedBeam", "[ c4x3 d e ] c4 c2 /", {0, 0, 16, 16, 32}, {0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Notes 1 to 3 are the group, note 4 the rest of the second bar. The first test of the flag is on
// the rest itself, the last on a note that is written as d.
TEST(XtupletScan, RestFlagOfTheGroupIsOnItsLastNoteFromItsFirst) {
    // The group takes the bar and starts with a rest: the "r " after it is
    // a full-bar rest as after any full-bar rest.
    test::MusicScan scan("r0x3 c d | r /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    // The final 64 is the point of the test: a bare "r" takes the whole bar only if the group
    // before it is seen as a full-bar rest.
    EXPECT_EQ(durations(1), (std::vector<int>{0, 0, 64, 64}));
    EXPECT_TRUE(a1ll.isrest1(1, 1));
    EXPECT_FALSE(a1ll.isrest1(1, 2));
    // Note 3 holds the group's duration, and the rest flag of the first note goes with it; note 2
    // has duration 0 and stays unflagged.
    EXPECT_TRUE(a1ll.isrest1(1, 3));
    EXPECT_EQ(a1ll.nbarblk, 2);
}

TEST(XtupletScan, FigureSetsTheFigureFlagOnlyWhileFiguresGetRoom) {
    for (const bool room : {true, false}) {
        test::MusicScan scan("c8x3 6 d e c8 c4 c2 /");
        // Set before block(), since the scan looks at it when it meets the figure. With the room
        // off, the figure is still read without error but leaves the flag at 0.
        compage.figspace = room;
        ASSERT_EQ(scan.block(), -1) << scan.h.console();
        EXPECT_EQ(scan.lfigon, room ? 1 : 0);
    }
}

TEST(XtupletScan, FigureInASecondVoiceSetsNoFlag) {
    // With two voices the second line belongs to the second voice. Its figure is accepted, and the
    // flag, which is checked after both lines, remains off.
    test::MusicScan scan("c0 /\nc8x3 6 d e c8 c4 c2 /", {.nv1 = 2});
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(scan.lfigon, 0);
}

TEST(XtupletScan, RepeatedOrnamentsSurviveTheGroup) {
    // The second group turns the ornaments on again without an "o:" in between. The error shows
    // that the end of the first group did not reset the state.
    test::MusicScan scan("c8x3 ot: d e c8x3 ot: d e");
    EXPECT_EQ(scan.block(), 1);
    EXPECT_NE(scan.h.console().find("bar 1 Turned on repeated ornaments but already on\n"), std::string::npos)
        << scan.h.console();
    // Column 22 is the blank after the second "ot:"; the state is tested only once that blank has
    // been found.
    EXPECT_NE(scan.h.console().find(test::markerAt(22)), std::string::npos) << scan.h.console();
}

TEST(XtupletScan, PostScriptSlurOptions) {
    test::MusicScan scan("c8x3 tA d sp+s ss+2-1 sH+1 ( ) { } e c8 c4 c2 /");
    // Without this the block would be refused at the "A" of "tA", an ID that font-based ties may
    // not have; "sp" and "ss" need it too.
    comslur.fontslur = false;
    EXPECT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(durations(1), (std::vector<int>{0, 0, 8, 8, 16, 32}));
}

TEST(XtupletScan, GraceLiteralShiftAndDynamicBetweenNotes) {
    // The grace note must not be counted as one of the three notes, and the literal between
    // backslashes must not be read as notes.
    test::MusicScan scan("c8x3 Ga4 d \\mark\\ X2p Dp ob+2 e c8 c4 c2 /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(durations(1), (std::vector<int>{0, 0, 8, 8, 16, 32}));
    // A plain shift inside the group adds to the total of its bar as it does elsewhere: 2p gives 2
    // points.
    EXPECT_FLOAT_EQ(c1omnotes.shftbar1(1), 2.0f);
}

TEST(XtupletScan, GroupShiftOpenedInsideMustCloseInTheBar) {
    // The group ends after e, yet the open shift is not refused there; the error comes at the bar
    // line, which leaves room to close the shift among the later notes of the bar.
    test::MusicScan scan("c8x3 X1: d e c8 c4 c2 | c0 /");
    ASSERT_EQ(scan.block(), 1);
    EXPECT_NE(scan.h.console().find("Bar ended with user-defined shift still on\n"), std::string::npos)
        << scan.h.console();
}

TEST(XtupletScan, FiguresInsideKeepToOneVoiceBesidesTheFirst) {
    // The first voice has no figures. The figure of the second voice is accepted and makes it the
    // one voice beside the first that may have them, so the same music in the third voice is
    // refused.
    test::MusicScan scan("c0 /\nc8x3 6 d e c8 c4 c2 /\nc8x3 6 d e c8 c4 c2 /", {.nv1 = 3});
    ASSERT_EQ(scan.block(), 1);
    const std::string console = scan.h.console();
    EXPECT_NE(console.find("ERROR in line 3, bar 1 Figures not allowed in >1 voice above first\n"),
              std::string::npos)
        << console;
    // Column 6 is the figure itself.
    EXPECT_NE(console.find(test::markerAt(6)), std::string::npos) << console;
}

TEST(XtupletScan, NotesOfTheGroupCountTowardsTheLimitOf200) {
    std::string music = "c6";
    // A line break before every 40th note keeps the input lines short enough; the notes still
    // belong to one line of music.
    for (int n = 2; n <= 198; ++n) music += (n % 40 == 0 ? "\n" : " ") + std::string("c");
    // The last two free places are used up inside the group, so the limit must also be tested for
    // its notes and not just at its start.
    music += " c8x3 d e";  // notes 199, 200 and 201
    test::MusicScan scan(music);
    EXPECT_EQ(scan.block(), 1);
    EXPECT_NE(scan.h.console().find(">200 notes in line of music. Use smaller blocks\n"), std::string::npos)
        << scan.h.console();
    // The scan stops before note 201 is counted, which keeps the index within the 200 places.
    EXPECT_EQ(a1ll.nnotes1(1), 200);
}

TEST(XtupletScan, InputEndingInsideAGroupIsReportedAtTheGroup) {
    test::MusicScan scan("c0 /\nc8x3 d");
    ASSERT_EQ(scan.block(), -1);
    ASSERT_EQ(scan.nextBlock(), 1);
    const std::string console = scan.h.console();
    EXPECT_NE(console.find("ERROR in line 2, bar 2 The input ended inside this xtuplet\n"), std::string::npos)
        << console;
    // Column 3 is the "x" that started the group and not the place where the input ran out.
    EXPECT_NE(console.find(test::markerAt(3)), std::string::npos) << console;
    EXPECT_EQ(scan.h.errorRecord(), "     2\n");
}

// Errors: the report names the message at its column and the run ends with
// status 1.
struct ErrorCase {
    const char* name;
    const char* music;
    const char* message;  // as shown, up to its "!"
    int col;
    // False selects PostScript slurs, for errors that are reached only behind options which
    // font-based slurs refuse at once.
    bool fontslur = true;
};

class XtupletErrors : public ::testing::TestWithParam<ErrorCase> {};

// The errors in the tables stand in the first line and the first bar, so both numbers are part of
// the expected text.
TEST_P(XtupletErrors, AreReportedAtTheirColumn) {
    const ErrorCase& c = GetParam();
    test::MusicScan scan(c.music);
    // Set before block(), since the scanner decides by it which slur options it accepts.
    comslur.fontslur = c.fontslur;
    ASSERT_EQ(scan.block(), 1) << scan.h.console();
    const std::string console = scan.h.console();
    EXPECT_NE(console.find(std::string("ERROR in line 1, bar 1 ") + c.message + "\n"), std::string::npos) << console;
    EXPECT_NE(console.find(test::markerAt(c.col)), std::string::npos) << console;
    EXPECT_EQ(scan.h.errorRecord(), "     1\n");
}

// The blank at the end of many cases ends the number, which is checked only then: 99.5 is refused
// at column 8, behind its last digit. The second shift after "n" has a narrower range than the
// first, so +2 is too much there while the first +2 passes. A slope must be the last option. In
// "c8x2D" the doubled first note takes both places, so the group would have one note, as in
// "c8x1".
INSTANTIATE_TEST_SUITE_P(
    Options, XtupletErrors,
    ::testing::Values(
        ErrorCase{"numberFirstDigit", "c8x0", "First char after \"x\" in xtuplet must be \"1\"-\"9\"", 4},
        ErrorCase{"numberAbove99", "c8x99.5 ", "Xtuplet cannot have more than 99 notes", 8},
        ErrorCase{"afterNumber", "c8x3q", "Only legal characters here are \" \",\"D\",\"F\",\"n\"", 5},
        ErrorCase{"afterDoubling", "c8x3Dd", "Only legal characters here are \" \",\"D\",\"F\",\"n\"", 6},
        ErrorCase{"afterN", "c8x3nq", "Illegal character after \"n\" in xtup", 6},
        ErrorCase{"threeShifts", "c8x3n+1+1+1 ", "Only 2 shifts are allowed after \"n\" in xtup", 10},
        ErrorCase{"shiftNeedsNumber", "c8x3n+x", "This character should be a digit or \".\"", 7},
        ErrorCase{"firstShiftRange", "c8x3n-15.2 ", "Shift number after \"n\" in xtup is out of range", 11},
        ErrorCase{"secondShiftRange", "c8x3n+2+2 ", "Shift number after \"n\" in xtup is out of range", 10},
        ErrorCase{"slopeSign", "c8x3ns2", "For slope adjustment, this character must be \"+\" or \"-\"", 7},
        ErrorCase{"slopeDigit", "c8x3ns+0", "This character should be a digit", 8},
        ErrorCase{"slopeRange", "c8x3ns-16 ", "Slope adjustment cannot exceed 15", 10},
        ErrorCase{"slopeEndsTheOptions", "c8x3ns+2f ", "Illegal character after \"n\" in xtup", 9},
        ErrorCase{"alternateNumber", "c8x3n16 ", "Alternate xtup number after \"n\" must be <16", 7},
        ErrorCase{"groupOfOne", "c8x1 ", "An xtuplet must have room for at least 2 notes", 4},
        ErrorCase{"doubledGroupOfOne", "c8x2D ", "An xtuplet must have room for at least 2 notes", 4},
        ErrorCase{"secondNoteOfPair", "c4.dx3 ", "An xtuplet cannot start on the second note of a dotted pair",
                  5}),
    [](const auto& info) { return std::string(info.param.name); });

// Which note is the last depends on doubling: in "c4x3D r d" the first note takes two places, so
// the r ends the group and is refused. In "d eD" the places add up to 1 + 1 + 2 = 4, more than 3.
// A "b" is accepted directly after an "r" and not after its octave, as "r4b" shows. An accidental
// shift needs its accidental first; without one the error is marked at the note for "<" and at the
// sign for a chord note.
INSTANTIATE_TEST_SUITE_P(
    Notes, XtupletErrors,
    ::testing::Values(
        ErrorCase{"endsWithRest", "c8x3 d r", "Sorry, ZVK cannot end an xtuplet with a rest", 8},
        ErrorCase{"doubledGroupEndsWithRest", "c4x3D r d", "Sorry, ZVK cannot end an xtuplet with a rest", 7},
        ErrorCase{"restDoubledAtTheEnd", "c8x3 rD d", "Sorry, ZVK cannot end an xtuplet with a rest", 6},
        ErrorCase{"doublingOverfills", "c8x3 d eD", "Doubled notes make this xtuplet longer than its number", 9},
        ErrorCase{"illegalNoteOption", "c8x3 dq", "Illegal option on xtuplet note", 7},
        ErrorCase{"octaveNine", "c8x3 d9", "Illegal option on xtuplet note", 7},
        ErrorCase{"blankOnANote", "c8x3 db", "You entered \"b\"; I expected \"rb\"", 7},
        ErrorCase{"blankLaterOnARest", "c8x3 r4b", "Illegal option on xtuplet note", 8},
        ErrorCase{"verticalAccidentalShift", "c8x3 ds+40+0 e", "Vertical accidental shift must be less than 31", 10},
        ErrorCase{"horizontalAccidentalShift", "c8x3 ds<7 e", "Horizontal accidental shift must be >-5.35 and <1.0",
                  9},
        ErrorCase{"accidentalShiftWithoutAccidental", "c8x3 d<1 e",
                  "Expected \"f\", \"s\", \"n\" or \"A\" before \"<\" or \">\"", 6},
        ErrorCase{"octaveSignThenPoint", "c8x3 d+2.5 e", "Illegal option on xtuplet note", 9},
        ErrorCase{"chordNoteLetter", "c8x3 zh", "Expected chord note name here", 7},
        ErrorCase{"chordNoteDot", "c8x3 zcd d", "Illegal character in chord note", 8},
        ErrorCase{"chordNoteA", "c8x3 zcfA d", "Illegal character in chord note", 9},
        ErrorCase{"chordNoteShift", "c8x3 zc+1 d", "Number after +/- must follow \"d,s,f,n,A\"", 8}),
    [](const auto& info) { return std::string(info.param.name); });

// A "]" alone is refused, while "][" passes in the Groups table. A comment must begin in column 1
// of its line, so the "%" in column 9 is an error. A figure may stand only before the second note,
// because it belongs to the first. The figure's offset must begin with a digit from 1 up, and
// nothing may follow it within the symbol.
INSTANTIATE_TEST_SUITE_P(
    Symbols, XtupletErrors,
    ::testing::Values(
        ErrorCase{"notAllowed", "c8x3 d ] e", "In xtup, this character is not allowed", 8},
        ErrorCase{"notAllowedLetter", "c8x3 d q", "In xtup, this character is not allowed", 8},
        ErrorCase{"macro", "c8x3 d M e", "Macros not yet allowed in xtuplets", 8},
        ErrorCase{"comment", "c8x3 d  %", "Comment must have \"%\" in column 1", 9},
        ErrorCase{"arpeggioSign", "c8x3 d ?x e", "Expecting \"-\"", 9},
        ErrorCase{"arpeggioNumber", "c8x3 d ?-x e", "Expecting number", 10},
        ErrorCase{"figureOnSecondNote", "c8x3 d 6 e", "Figure in xtup only allowed on 1st note", 8},
        ErrorCase{"floatingFigure", "c8x3 x12 d e", "No floating figures in xtuplets", 6},
        ErrorCase{"figureCharacter", "c8x3 6q d", "Illegal character in figure in xtuplet", 7},
        ErrorCase{"figureOffsetDigit", "c8x3 6+0 d", "Integer for vertical offset expected here", 8},
        ErrorCase{"figureOffsetEnds", "c8x3 6+2# d", "Vertical offset must terminate figure", 9}),
    [](const auto& info) { return std::string(info.param.name); });

// Repeated ornaments are a state that "ot:" turns on and "o:" turns off; asking for the state
// already in force is an error, marked at the blank after the colon. That blank is checked first,
// which is why "o:x" complains about the blank and not about the state. A shifted ornament cannot
// be repeated, so the colon in "ot+3:" is refused.
INSTANTIATE_TEST_SUITE_P(
    Ornaments, XtupletErrors,
    ::testing::Values(
        ErrorCase{"fermata", "c8x3 of d e", "Fermata or segno not allowed in xtuplet", 7},
        ErrorCase{"segno", "c8x3 og d e", "Fermata or segno not allowed in xtuplet", 7},
        ErrorCase{"illegal", "c8x3 oq d", "Illegal ornament", 7},
        ErrorCase{"offWithoutBlank", "c8x3 o:x", "\":\" must be followed by blank in \"o: \"", 8},
        ErrorCase{"offWhenOff", "c8x3 o: d", "Turned off repeated ornaments before they were on", 7},
        ErrorCase{"onWithoutBlank", "c8x3 ot:x", "\":\" must be followed by blank in \"o: \"", 9},
        ErrorCase{"onWhenOn", "c8x3 ot: d ot: e", "Turned on repeated ornaments but already on", 15},
        ErrorCase{"editorialAccidental", "c8x3 oeq", "Illegal character after \"e\" in edit. accid. symbol", 8},
        ErrorCase{"afterLetter", "c8x3 osq", "Illegal character in ornament symbol", 8},
        ErrorCase{"afterEditorialQuery", "c8x3 oes?q", "Illegal character in ornament symbol", 10},
        ErrorCase{"shiftInteger", "c8x3 ot+x", "There should be an integer here", 9},
        ErrorCase{"shiftAndRepeat", "c8x3 ot+3:", "Cannot shift AND repeat an ornament", 10},
        ErrorCase{"secondShiftNumber", "c8x3 ot+3+x", "There should be a number here", 11}),
    [](const auto& info) { return std::string(info.param.name); });

// The limits are those of slurs outside xtuplets, but some texts differ: here the ID must be the
// "2nd" character, and "in the range" belongs to the slur's own horizontal shift and "in range" to
// the line break's, the reverse of the messages outside. A routine shared by both would have to
// keep these differences. The last five cases switch to PostScript slurs, without which they would
// stop at "ss" or "sp" in column 7.
INSTANTIATE_TEST_SUITE_P(
    Slurs, XtupletErrors,
    ::testing::Values(
        ErrorCase{"tOnTie", "c8x3 tt", "Cannot use \"t\" as an option on a tie", 7},
        ErrorCase{"height", "c8x3 s+31 ", "Magnitude of slur height adjustment cannot exceed 30", 9},
        ErrorCase{"horizontal", "c8x3 s+3-6.4 ", "Slur horiz shift must be in the range (-6.3,6.3)", 12},
        ErrorCase{"midHeight", "c8x3 s+3+1+32 ", "Slur midheight must be in the range (-31,31)", 13},
        ErrorCase{"curve", "c8x3 s+3+1+5:38", "Slur curve parameter must be in range (0,7)", 15},
        ErrorCase{"idLater", "c8x3 sud1", "Slur ID must be 2nd character in slur symbol", 9},
        ErrorCase{"idOnFontTie", "c8x3 t1", "Slur ID not allowed on non-postscript tie", 7},
        ErrorCase{"lineBreakWithFont", "c8x3 ss", "May not use linebreak slur options with font-based slurs", 7},
        ErrorCase{"pWithFont", "c8x3 sp", "Must use postscript slurs (\"Ap\") to use this option", 7},
        ErrorCase{"illegal", "c8x3 sq", "Illegal character in slur symbol", 7},
        ErrorCase{"lineBreakSign", "c8x3 ssx", "This character must be \"+\" or \"-\"", 8, false},
        ErrorCase{"lineBreakHeight", "c8x3 ss+31 ", "Magnitude of slur height adjustment cannot exceed 30", 10, false},
        ErrorCase{"lineBreakHorizontal", "c8x3 ss+2+7 ", "Slur horiz shift must be in range (-6.3,6.3)", 11, false},
        ErrorCase{"pSign", "c8x3 spx", "Expected \"+\" or \"-\" here", 8, false},
        ErrorCase{"pLetter", "c8x3 sp+x", "Expected \"s\" or \"t\" here", 9, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zvk
