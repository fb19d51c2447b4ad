// Literal TeX strings as the first pass checks them: leading backslashes,
// the 128-character limit across line ends, and the closing backslash.
#include <gtest/gtest.h>

#include <string>

#include "pass1/attachment_cases.hpp"
#include "pass1/scan_literal.hpp"

namespace zvk {
namespace {

using test::AttachmentCase;

// A string of `leading` backslashes and `length` characters that starts in
// column 1 and, being too long for one line, goes on in the next.
std::string longString(int leading, int length) {
    // The first line is filled to exactly 128 characters, so no padding blanks enter the string at
    // the line end.
    const std::string first = std::string(static_cast<std::size_t>(leading), '\\') +
                              std::string(static_cast<std::size_t>(128 - leading), 'a');
    // Must not be negative, as it is converted to an unsigned size: length has to be at least 128
    // - leading.
    const int rest = length - (128 - leading);
    return first + "\n" + std::string(static_cast<std::size_t>(rest), 'b') + "\\ c0 /";
}

TEST(LiteralScan, HoldsAtMost128CharactersAfterTheFirstBackslash) {
    struct Case {
        int leading;
        int length;  // characters after the leading backslashes
        bool accepted;
    };
    for (const Case c : {Case{1, 128, true}, Case{1, 129, false}, Case{2, 127, true}, Case{2, 128, false},
                         Case{3, 126, true}, Case{3, 127, false}}) {
        SCOPED_TRACE(std::to_string(c.leading) + " leading, " + std::to_string(c.length) + " characters");
        // Must outlive the check, because the case is built from a pointer into this string.
        const std::string music = longString(c.leading, c.length);
        const int rest = c.length - (128 - c.leading);
        if (c.accepted) {
            test::expectAccepted(AttachmentCase{"", music.c_str()});
        } else {
            test::expectRefused(AttachmentCase{"", music.c_str(), "TeX string must have <129 char, end with backslash",
                                               rest, 2});
        }
    }
}

class LiteralAccepted : public ::testing::TestWithParam<AttachmentCase> {};
TEST_P(LiteralAccepted, PassTheScan) { test::expectAccepted(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Cases, LiteralAccepted,
    ::testing::Values(AttachmentCase{"typeOne", "\\mark{x}\\ c0 /"},
                      AttachmentCase{"typeThreeWithInnerBackslashes", "\\\\\\def\\x{1}\\y\\ c0 /"},
                      AttachmentCase{"backslashPairDoesNotClose", "\\a\\\\ b\\ c0 /"},
                      AttachmentCase{"paddingCountsAcrossTheLineEnd", "c0 \\abc\nd\\ /"}),
    test::caseName);

class LiteralErrors : public ::testing::TestWithParam<AttachmentCase> {};
TEST_P(LiteralErrors, AreReportedWhereTheCheckStopped) { test::expectRefused(GetParam()); }

// A short line counts as if filled with blanks to column 128. The string starting in column 4 has
// 124 characters after its first backslash by the line end; "defg" makes 128, and "h" in column 5
// is one too many.
INSTANTIATE_TEST_SUITE_P(
    Cases, LiteralErrors,
    ::testing::Values(AttachmentCase{"fourBackslashes", "c0 \\\\\\\\x\\ /",
                                     "Literal TeX string cannot start with 4 backslashes", 7},
                      AttachmentCase{"paddingPassesTheLimit", "c0 \\abc\ndefgh\\ /",
                                     "TeX string must have <129 char, end with backslash", 5, 2}),
    test::caseName);

TEST(LiteralScan, EndsOnTheBlankAfterTheClosingBackslash) {
    test::Harness h;
    Line line("\\tex\\ c");
    int icolumn = 1;
    // Starts at a value other than 0 so that the check below shows chklit has set it.
    int code = -1;
    chklit(line, icolumn, code);
    EXPECT_EQ(code, 0);
    // The closing backslash is in column 5; the column is left on the blank after it, not on the
    // "c".
    EXPECT_EQ(icolumn, 6);
}

}  // namespace
}  // namespace zvk
