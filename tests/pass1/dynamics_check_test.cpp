// Dynamic marks as the first pass checks them: marks, hairpins, texts and
// the two offsets with their limits.
#include <gtest/gtest.h>

#include "pass1/attachment_cases.hpp"
#include "pass1/dynamics_check.hpp"

namespace zvk {
namespace {

using test::AttachmentCase;

class DynamicsAccepted : public ::testing::TestWithParam<AttachmentCase> {};
TEST_P(DynamicsAccepted, PassTheScan) { test::expectAccepted(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Cases, DynamicsAccepted,
    ::testing::Values(
        AttachmentCase{"everyMark", "c4 Dpppp Dppp Dpp Dp Dmp Dmf Df Dfp Dsfz Dff Dfff Dffff D< D> d e f /"},
        AttachmentCase{"text", "c4 D\"cresc. molto\" d D\"x\"-2+1.5 e f /"},
        AttachmentCase{"offsets", "c4 Dpppp-3+1.5 d Dsfz+2 e D<+63.4-25.5 f D>-0+.5 /"}),
    test::caseName);

class DynamicsErrors : public ::testing::TestWithParam<AttachmentCase> {};
TEST_P(DynamicsErrors, AreReportedAtTheirColumn) { test::expectRefused(GetParam()); }

// Columns count from 1, and the one marked depends on the fault. An unterminated text is marked at
// its opening quote (5), a stray character at itself (the y in column 8), and a number out of
// range at its last digit (10 for +63.5). A blank straight after D does not end the mark: "D
// abcde" is refused for its length at column 10, where the next word ends, while "D d" is refused
// as an unknown mark at column 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, DynamicsErrors,
    ::testing::Values(
        AttachmentCase{"beforeTheFirstNote", "Dp c0 /", "Dynamic mark must be in same input block, after affected note", 1},
        AttachmentCase{"unterminatedText", "c4 D\"cresc d e f /", "Dynamic text must be terminated with double quote",
                       5},
        AttachmentCase{"afterText", "c4 D\"x\"y d e f /", "Expected \"-\", \"+\", or blank here", 8},
        AttachmentCase{"markTooLong", "c4 Dffff< d e f /", "Wrong length for dynamic mark", 9},
        AttachmentCase{"joinedMarks", "c4 Df< d e f /", "Illegal dynamic mark", 5},
        AttachmentCase{"unknownMark", "c4 Dsf d e f /", "Illegal dynamic mark", 5},
        AttachmentCase{"blankAfterD", "c4 D d e f /", "Illegal dynamic mark", 5},
        AttachmentCase{"blankAfterDThenLongWord", "c4 D abcde f2 /", "Wrong length for dynamic mark", 10},
        AttachmentCase{"noVerticalNumber", "c4 Dp+x d e f /", "Expected integer here for vertical offset", 7},
        AttachmentCase{"verticalTooLarge", "c4 Dp+63.5 d e f /", "Vertical offset for dynamic mark must be (-63,63)",
                       10},
        AttachmentCase{"afterVertical", "c4 Dmp+2x d e f /", "Expected \"+\", \"-\", or blank here", 9},
        AttachmentCase{"noHorizontalNumber", "c4 Dp+1-x d e f /", "Expected number here for horizontal offset", 9},
        AttachmentCase{"horizontalTooLarge", "c4 Dp+1+25.55 d e f /",
                       "Horizontal offset for dynamic mark must be (-25.5,25.5)", 13},
        AttachmentCase{"afterHorizontal", "c4 Dp+1+2x d e f /", "There should be a blank here", 10}),
    test::caseName);

// Calls the check directly, with icolumn on the D at entry. It must come back on the blank after
// the whole mark, offsets included: in "Dp-3+1.5 x" the last digit is in column 8, so the result
// is 9. For the text "a b" the blank between the quotes is passed over and the result is 7.
TEST(DynamicsCheck, LeavesTheColumnOnTheClosingBlank) {
    struct Case {
        const char* text;
        int icolumn;
    };
    for (const Case c : {Case{"Dmf x", 4}, Case{"D\"a b\" x", 7}, Case{"Dp-3+1.5 x", 9}, Case{"D<+2 x", 5}}) {
        test::Harness h;
        Line line(c.text);
        int icolumn = 1;
        checkdyn(line, icolumn, 1);
        EXPECT_EQ(icolumn, c.icolumn) << c.text;
    }
}

}  // namespace
}  // namespace zvk
