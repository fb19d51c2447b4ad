// Chord-note dot and accidental shifts: the first pass refuses a shift that
// the chord note's shift word cannot hold.
#include <gtest/gtest.h>

#include "pass1/attachment_cases.hpp"

namespace zvk {
namespace {

using test::AttachmentCase;

// Runs the scanner on chord notes with shifts at and just beyond their limits. The accepted cases
// hold the extreme values themselves, and the refused ones go slightly past them, so a limit moved
// either way makes a test fail.
class ChordShiftsAccepted : public ::testing::TestWithParam<AttachmentCase> {};
TEST_P(ChordShiftsAccepted, PassTheScan) { test::expectAccepted(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ChordShiftsAccepted,
    ::testing::Values(AttachmentCase{"dotShiftsAtTheirLimits", "c4 zed+6.3-6.4 d zfd-6.4+6.3 e f /"},
                      AttachmentCase{"accidentalShiftsAtTheirLimits", "c4 zgs+31-5.35 d zbf-32+1 e zbf<5.35 zan>1 f /"},
                      AttachmentCase{"singleNumberAfterAccidentalIsAnOctave", "c4 zes+7 d e f /"}),
    test::caseName);

class ChordShiftErrors : public ::testing::TestWithParam<AttachmentCase> {};
TEST_P(ChordShiftErrors, AreReportedAtTheNumber) { test::expectRefused(GetParam()); }

// The marker is at the last character of the bad number: in "c4 zed+6.4" that is column 10. The
// ranges are uneven, so -6.4 passes where +6.4 does not. "<5.4" counts as -5.4 and falls below
// -5.35.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChordShiftErrors,
    ::testing::Values(
        AttachmentCase{"verticalDot", "c4 zed+6.4 d e f /", "Vertical dot shift must be from -6.4 to 6.3", 10},
        AttachmentCase{"horizontalDot", "c4 zed-1-6.5 d e f /", "Horizontal dot shift must be from -6.4 to 6.3", 12},
        AttachmentCase{"verticalAccidental", "c4 zes+32+0 d e f /", "Vertical accidental shift must be from -32 to 31",
                       9},
        AttachmentCase{"horizontalAccidentalAfterVertical", "c4 zes+2+1.1 d e f /",
                       "Horizontal accidental shift must be from -5.35 to 1", 12},
        AttachmentCase{"horizontalAccidentalLeft", "c4 zef<5.4 d e f /",
                       "Horizontal accidental shift must be from -5.35 to 1", 10}),
    test::caseName);

}  // namespace
}  // namespace zvk
