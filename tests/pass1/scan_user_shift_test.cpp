// User shifts "X" as the first pass checks them: the per-bar total of plain
// shifts, group shifts, and their errors.
#include <gtest/gtest.h>

#include "common/records/pass1_state.hpp"
#include "pass1/attachment_cases.hpp"

namespace zvk {
namespace {

using test::AttachmentCase;

// A shift without "p" is multiplied by this width, so the expected totals below are built from it.
constexpr float kHeadWidth = 6.0f;  // points, for music size 20

// A block with "X" symbols and the sum of plain shifts expected for one of its bars.
struct ShiftCase {
    const char* name;
    const char* music;
    int bar;       // the bar of the piece whose total is checked
    float points;  // its total
};

class PlainShifts : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(PlainShifts, AddToTheTotalOfTheirBar) {
    const ShiftCase& c = GetParam();
    test::MusicScan scan(c.music);
    // Set before block() because the music holds no size command from which the scan could take
    // the width.
    c1omnotes.hdwidth1 = kHeadWidth;
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_FLOAT_EQ(c1omnotes.shftbar1(c.bar), c.points);
    // A group shift still open after the block would be an error, so the flag has to be off even
    // in the case that uses one.
    EXPECT_FALSE(comkeys.lgrpshft1);
}

// With 6 points per head, X1.5 adds 9 points and XB.5 adds 3. In "X1+2p" the second number
// replaces the first, so the total is 2 and not 8. Two symbols in the same bar do add up: 6 - 2 =
// 4. Shifts with "P" or "S" and group shifts leave the total at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainShifts,
    ::testing::Values(ShiftCase{"noteHeads", "X1.5 c0 /", 1, 1.5f * kHeadWidth},
                      ShiftCase{"points", "X-3p c0 /", 1, -3.0f},
                      ShiftCase{"withB", "XB.5 c0 /", 1, 0.5f * kHeadWidth},
                      ShiftCase{"laterNumberReplaces", "X1+2p c0 /", 1, 2.0f},
                      ShiftCase{"summedInTheBar", "X1 c4 X-2p d e f /", 1, kHeadWidth - 2.0f},
                      ShiftCase{"secondBar", "c0 | X1 c0 /", 2, kHeadWidth},
                      ShiftCase{"pAndSAddNothing", "XP2 XS1 c0 /", 1, 0.0f},
                      ShiftCase{"groupShiftAddsNothing", "X2: c4 d X: e f /", 1, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Reading this whole block would stop at its end, because the shift is never closed, as the case
// openAtLineEnd shows. The test therefore starts the block and calls the reader once, to see the
// flag while the group shift is open.
TEST(UserShiftScan, NumberWithColonOpensAGroupShift) {
    test::MusicScan scan("X2: c0 /");
    // startInputBlock has to come first, as it prepares the block that g1etnote reads from. The -1
    // says that neither call stopped the run.
    ASSERT_EQ(test::stopStatus([&] {
                  startInputBlock();
                  g1etnote(scan.isinblock, scan.lfigon, scan.isoptim);
              }),
              -1);
    EXPECT_TRUE(comkeys.lgrpshft1);
}

class UserShiftErrors : public ::testing::TestWithParam<AttachmentCase> {};
TEST_P(UserShiftErrors, AreReportedAtTheirColumn) { test::expectRefused(GetParam()); }

// A colon after a number opens a group shift and a colon alone closes it, so "X3:" inside an open
// group is refused at its colon in column 10. Forbidden pairs such as "PB" are marked at the
// character after the pair, a repeated letter at its second occurrence. An open shift is noticed
// at the next bar line or "/", both in column 8 here.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserShiftErrors,
    ::testing::Values(
        AttachmentCase{"pAndB", "XPB1 c0 /", "Cannot have both \"P\" and \"B\" or \"S\" and \":\"", 4},
        AttachmentCase{"sAndColon", "XS:1 c0 /", "Cannot have both \"P\" and \"B\" or \"S\" and \":\"", 4},
        AttachmentCase{"twice", "XPP1 c0 /", "Only one allowed per symbol", 3},
        AttachmentCase{"nothing", "X c0 /", "Must have either a number or a colon in \"X\" symbol", 1},
        AttachmentCase{"onlyB", "XB c0 /", "Must have either a number or a colon in \"X\" symbol", 2},
        AttachmentCase{"illegal", "Xy c0 /", "Not allowed in \"X\" symbol", 2},
        AttachmentCase{"signWithoutNumber", "X+y c0 /", "Expected a number here", 3},
        AttachmentCase{"groupTwice", "X2: c4 X3: d X: e f /", "Started a group shift without stopping prior one", 10},
        AttachmentCase{"closeWithoutOpen", "X: c0 /", "Ended a group shift without starting one", 2},
        AttachmentCase{"openAtBarLine", "X2: c0 | c0 /", "Bar ended with user-defined shift still on", 8},
        AttachmentCase{"openAtLineEnd", "X2: c0 /", "Bar ended with user-defined shift still on", 8}),
    test::caseName);

}  // namespace
}  // namespace zvk
