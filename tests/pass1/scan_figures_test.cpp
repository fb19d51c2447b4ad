// Figures and arpeggio marks as the first pass's scanner checks them: the
// figure-drop flag, the place of a figure, floating figures and the one
// figure voice besides voice 1.
#include <gtest/gtest.h>

#include "common/records/constant_tables.hpp"
#include "common/records/pass1_state.hpp"
#include "pass1/attachment_cases.hpp"
#include "pass1/pass1_driver.hpp"

namespace zvk {
namespace {

using test::AttachmentCase;

// Scans music with figures and arpeggio marks, and checks what is accepted, what is refused and at
// which column. Most cases go through shared helpers as one piece of music each. The last tests
// read the flag and the voice number that figures leave behind, because both outlive the symbol
// that set them: the flag is handed back to the caller and the voice number stays in a global
// record.
class FiguresAccepted : public ::testing::TestWithParam<AttachmentCase> {};
TEST_P(FiguresAccepted, PassTheScan) { test::expectAccepted(GetParam()); }

// A floating figure is "x", a count, a note-length code and then the figure, so "x146" is count 1,
// code 4, figure 6. The case with six lines is two blocks of three voices; voice 2 has the figures
// in both, which is allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, FiguresAccepted,
    ::testing::Values(
        AttachmentCase{"plainAndOffset", "c4 6 d 6+2 e #n_.:-x f 7 /"},
        AttachmentCase{"floating", "c4 x146 d x0965 e f /"},
        AttachmentCase{"voiceOneAndOneOther", "c0 6 /\nc0 6 /\nc0 /\nc0 /\nc0 5 /\nc0 /", "", 0, 1, 3},
        AttachmentCase{"startOfFirstFullBarAfterPickup", "c4 6 c0 /", "", 0, 1, 1, false, 16},
        AttachmentCase{"arpeggios", "c4 ? d ?-1.5 e ?-.5 f /"}),
    test::caseName);

class FigureErrors : public ::testing::TestWithParam<AttachmentCase> {};
TEST_P(FigureErrors, AreReportedAtTheirColumn) { test::expectRefused(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Cases, FigureErrors,
    ::testing::Values(
        AttachmentCase{"beforeFirstNote", "6 c0 /", "Cannot put figure before first note in block", 1},
        AttachmentCase{"atTheStartOfThePickup", "6 c4 c0 /", "Cannot put figure before first note in block", 1, 1, 1,
                       false, 16},
        AttachmentCase{"floatingTooShort", "c4 x12 d e f /", "Cannot have a blank here in floating figure", 7},
        AttachmentCase{"floatingCountNotADigit", "c4 xa46 d e f /", "Count of floating figure must be a digit", 5},
        AttachmentCase{"floatingCodeNotACode", "c4 x156 d e f /",
                       "Floating figure needs a note-length code (0,1,2,3,4,6,8,9) here", 6},
        AttachmentCase{"floatingCodeNotADigit", "c4 x1#6 d e f /",
                       "Floating figure needs a note-length code (0,1,2,3,4,6,8,9) here", 6},
        AttachmentCase{"offsetNotLast", "c4 6+2# d e f /", "Vertical offset must terminate figure", 7},
        AttachmentCase{"offsetZero", "c4 6+0 d e f /", "Integer for vertical offset expected here", 6},
        AttachmentCase{"illegalCharacter", "c4 6y d e f /", "Illegal character in figure", 5},
        AttachmentCase{"thirdFigureVoice", "c0 /\nc0 6 /\nc0 6 /", "Figures not allowed in >1 voice above first", 4, 3, 3},
        AttachmentCase{"thirdFigureVoiceInALaterBlock", "c0 /\nc0 6 /\nc0 /\nc0 /\nc0 /\nc0 6 /",
                       "Figures not allowed in >1 voice above first", 4, 6, 3},
        AttachmentCase{"arpeggioBeforeTheFirstNote", "?-1 c0 /", "Arpeggio must be in same input block, after affected note", 1},
        AttachmentCase{"arpeggioWithoutMinus", "c4 ?1 d e f /", "Expecting \"-\"", 5},
        AttachmentCase{"arpeggioWithoutNumber", "c4 ?-x d e f /", "Expecting number", 6}),
    test::caseName);

TEST(FigureScan, RaisesTheFigureFlagOnlyWhileFiguresGetRoom) {
    for (const bool room : {true, false}) {
        test::MusicScan scan("c0 6 /");
        // Set after the scan is built and before the block is read. The fixture starts lfigon at
        // 0, so 0 at the end means that the figure was read without raising it.
        compage.figspace = room;
        ASSERT_EQ(scan.block(), -1) << scan.h.console();
        EXPECT_EQ(scan.lfigon, room ? 1 : 0);
    }
}

TEST(FigureScan, TheOtherFigureVoiceIsFixedForThePass) {
    test::MusicScan scan("c0 /\nc0 6 /", {.nv1 = 2});
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(c1omget.ivxfigb1, 2);
}

TEST(FigureScan, EveryRunOfThePassChoosesTheFigureVoiceAfresh) {
    test::Harness h;
    h.load("3 3 4 4 4 4 0 0 1 1 20 0\nViolin\nViola\nCello\nttb\n./\nc0 /\nc0 6 /\nc0 /\n");
    // If this value were kept, voice 3 would hold the place and the figure in voice 2 would be
    // refused. The run has to clear it and then settle on 2.
    c1omget.ivxfigb1 = 3;  // left by an earlier run on other music
    bool isfirst = true;
    int nsysout = 0;
    SystemTable nbarpsys;
    bool isoptim = false;
    // Runs the whole pass and not just the scanner, so the input needs a header here.
    EXPECT_EQ(test::stopStatus([&] { zvka("song", 4, isfirst, nsysout, nbarpsys, isoptim); }), -1) << h.console();
    EXPECT_EQ(c1omget.ivxfigb1, 2);
}

}  // namespace
}  // namespace zvk
