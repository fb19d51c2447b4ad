// Slur and tie symbols as the first pass's scanner checks them, with
// font-based and with PostScript slurs.
#include <gtest/gtest.h>

#include "pass1/attachment_cases.hpp"

namespace zvk {
namespace {

using test::AttachmentCase;

// Symbols that must pass, many with numbers exactly at their limits, so that a check made too
// strict shows up here.
class SlursAccepted : public ::testing::TestWithParam<AttachmentCase> {};
TEST_P(SlursAccepted, PassTheScan) { test::expectAccepted(GetParam()); }

// A slur or tie may be opened before the first note, while closing one there is refused in
// SlurErrors. The limits themselves are allowed, although the messages write the ranges in
// parentheses: heights of 30, horizontal shifts of -6.3, middle heights of 31 and -31, and curve
// digits 0 and 7. A final true in a case selects PostScript slurs; "t3", "sp+s" and "s1s-30" need
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlursAccepted,
    ::testing::Values(
        AttachmentCase{"startsBeforeTheFirstNote", "( c4 ) { d } e f /\nc0 /\n{ c0 /"},
        AttachmentCase{"fontOptions", "(udltbfnh c4 )H d {H e }b f sHH s2 t /"},
        AttachmentCase{"fontNumbers", "c4 sA+30-6.3+31:07 d sA e s-3+1-31:70 f s+2 /"},
        AttachmentCase{"postscriptTieWithId", "c4 tA d tA e t3+2 f t3 /", "", 0, 1, 1, true},
        AttachmentCase{"postscriptOptions", "c4 sAp+ss+3-6.3 d sA e sp-t f s /", "", 0, 1, 1, true},
        AttachmentCase{"postscriptLineBreakHeightOnly", "c4 s1s-30 d s1 e f /", "", 0, 1, 1, true}),
    test::caseName);

// The counterpart of SlursAccepted, with symbols that break one rule and the place where the
// scanner must notice it.
class SlurErrors : public ::testing::TestWithParam<AttachmentCase> {};
TEST_P(SlurErrors, AreReportedAtTheirColumn) { test::expectRefused(GetParam()); }

// After the message come the column and, where it is not 1, the line. In "c4 s+31" the number ends
// in column 7, and the error is marked there. 30.5 is refused as well, because it rounds to 31.
// "sp" and "ss" fail at the option letter with font-based slurs; with PostScript slurs the scanner
// goes on and checks the sign, letter and numbers behind it. The two messages about the horizontal
// shift differ by the word "the", for the slur itself and for its line break part. The texts are
// compared literally, so they must not be unified on one side alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlurErrors,
    ::testing::Values(
        AttachmentCase{"slurBeforeTheFirstNote", "s c0 /", "Slur or tie must be in same input block, after affected note", 1},
        AttachmentCase{"tieBeforeTheFirstNote", "c0 /\nt c0 /", "Slur or tie must be in same input block, after affected note", 1, 2},
        AttachmentCase{"endBeforeTheFirstNote", ") c0 /", "Slur or tie must be in same input block, after affected note", 1},
        AttachmentCase{"tieEndBeforeTheFirstNote", "} c0 /", "Slur or tie must be in same input block, after affected note", 1},
        AttachmentCase{"tieOptionOnTie", "c4 tt d e f /", "Cannot use \"t\" as an option on a tie", 5},
        AttachmentCase{"idNotSecond", "c4 suA d e f /", "Slur ID must be second character in slur symbol", 6},
        AttachmentCase{"idOnFontTie", "c4 t1 d e f /", "Slur ID not allowed on non-postscript tie", 5},
        AttachmentCase{"heightOnFontTie", "c4 t+2 d e f /", "\"+|-\" for slur height only allowed in \"s\"-slurs", 5},
        AttachmentCase{"illegalCharacter", "c4 sx d e f /", "Illegal character in slur symbol", 5},
        AttachmentCase{"heightAbove30", "c4 s+31 d e f /", "Magnitude of slur height adjustment cannot exceed 30", 7},
        AttachmentCase{"heightRoundsAbove30", "c4 s-30.5 d e f /",
                       "Magnitude of slur height adjustment cannot exceed 30", 9},
        AttachmentCase{"horizontalShift", "c4 s+3+6.4 d e f /", "Slur horiz shift must be in range (-6.3,6.3)", 10},
        AttachmentCase{"midHeight", "c4 s+3+1-32 d e f /", "Slur midheight must be in the range (-31,31)", 11},
        AttachmentCase{"curveDigit", "c4 s+3+1+5:38 d e f /", "Slur curve parameter must be in range (0,7)", 13},
        AttachmentCase{"postscriptOptionWithFontSlurs", "c4 sp+s d e f /",
                       "Must use postscript slurs (\"Ap\") to use this option", 5},
        AttachmentCase{"postscriptOptionSign", "c4 spx d e f /", "Expected \"+\" or \"-\" here", 6, 1, 1, true},
        AttachmentCase{"postscriptOptionLetter", "c4 sp+x d e f /", "Expected \"s\" or \"t\" here", 7, 1, 1, true},
        AttachmentCase{"lineBreakWithFontSlurs", "c4 ss+1 d e f /",
                       "May not use linebreak slur options with font-based slurs", 5},
        AttachmentCase{"lineBreakSign", "c4 ssx d e f /", "This character must be \"+\" or \"-\"", 6, 1, 1, true},
        AttachmentCase{"lineBreakHeight", "c4 ss+31 d e f /", "Magnitude of slur height adjustment cannot exceed 30",
                       8, 1, 1, true},
        AttachmentCase{"lineBreakShift", "c4 ss+3+6.4 d e f /", "Slur horiz shift must be in the range (-6.3,6.3)", 11,
                       1, 1, true},
        AttachmentCase{"reshapePostscriptTie", "c4 tf d e f /", "Cannot reshape postscript ties this way", 5, 1, 1, true},
        AttachmentCase{"reshapePostscriptTieWithH", "c4 tuH d e f /", "Cannot reshape postscript ties this way", 6, 1, 1,
                       true}),
    test::caseName);

}  // namespace
}  // namespace zvk
