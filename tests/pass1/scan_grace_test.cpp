// Grace-note groups as the first pass's scanner checks them.
#include <gtest/gtest.h>

#include "common/records/pass1_state.hpp"
#include "pass1/attachment_cases.hpp"

namespace zvk {
namespace {

using test::AttachmentCase;

// Each INSTANTIATE_TEST_SUITE_P feeds every TEST_P of the fixture it names, so accepted and
// refused inputs need separate fixture classes.
class GraceAccepted : public ::testing::TestWithParam<AttachmentCase> {};
TEST_P(GraceAccepted, PassTheScan) { test::expectAccepted(GetParam()); }

// The size is rounded: "G1.6" makes a group of two, so both "a" and "b" are grace notes and "c4"
// starts the bar. A group may also run over a line end.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraceAccepted,
    ::testing::Values(AttachmentCase{"groupOfThree", "G3a b c c4 d e f /"},
                      AttachmentCase{"octavesAndAccidentals", "Ga4+ c4 Ga++ d Gafsn- e f /"},
                      AttachmentCase{"roundedSize", "G1.6a b c4 d e f /"},
                      AttachmentCase{"options", "Gm4X1.5ulxsa c4 GA2sb c d e f /"},
                      AttachmentCase{"laterNotesOnTheNextLine", "G2a\nb c4 d e f /"}),
    test::caseName);

TEST(GraceScan, TakesNoTime) {
    // Five grace notes stand among four quarters. Only the quarters count: 4 notes and 4 * 16 = 64
    // units of time, a full 4/4 bar.
    test::MusicScan scan("G3a b c c4 G2d e d e f /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(a1ll.nnotes1(1), 4);
    EXPECT_EQ(a1ll.itimeblk(1), 64);
}

class GraceErrors : public ::testing::TestWithParam<AttachmentCase> {};
TEST_P(GraceErrors, AreReportedAtTheirColumn) { test::expectRefused(GetParam()); }

// The number after the message is the column where the check stopped. The first grace note must
// directly follow the count, so in "G3 a" the blank in column 3 is refused, while later notes may
// have blanks before them. In the last case the note of voice 1 does not help: an after-grace
// group needs an earlier note in its own voice.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraceErrors,
    ::testing::Values(
        AttachmentCase{"blankBeforeFirstNote", "G3 a b c c0 /", "In grace, expected \"a\"-\"g\"", 3},
        AttachmentCase{"laterNoteNotALetter", "G2a r c0 /", "In grace, expected \"a\"-\"g\"", 5},
        AttachmentCase{"illegalAfterLetter", "G3ab c d c0 /", "Illegal character after note name in grace", 4},
        AttachmentCase{"twoOctaves", "Ga44 c0 /", "Only one of \"+-1234567\" allowed here in grace", 4},
        AttachmentCase{"octaveEight", "Ga8 c0 /", "Illegal character after note name in grace", 3},
        AttachmentCase{"multiplicityFive", "Gm5a c0 /", "A digit less than 5 must follow \"m\" in a grace note", 3},
        AttachmentCase{"shiftWithoutNumber", "GXa c0 /", "A number must follow \"X\" in a grace note", 3},
        AttachmentCase{"afterGraceBeforeFirstNote", "GAa c0 /",
                       "After-grace group must follow a note in the same input block", 2},
        AttachmentCase{"afterGraceWBeforeFirstNoteOfVoice2", "c0 /\nGWa c0 /",
                       "After-grace group must follow a note in the same input block", 2, 2, 2}),
    test::caseName);

}  // namespace
}  // namespace zvk
