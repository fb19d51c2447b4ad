// The shared slur texts appended in place: slur numbers, pitches and offset fields.
#include <gtest/gtest.h>

#include <string>

#include "attachments/slur_common.hpp"
#include "common/records/pass2_state.hpp"
#include "support/harness.hpp"

namespace zvk::test {
namespace {

TEST(SlurTexts, NumberAppended) {
    const struct {
        int slot;
        const char* text;
    } cases[] = {{11, "0"}, {2, "9"}, {1, "{10}"}, {0, "{11}"}};
    for (const auto& c : cases) {
        std::string out = "\\islurd";
        appendSlurNumberText(out, c.slot);
        EXPECT_EQ(out, std::string("\\islurd") + c.text) << c.slot;
    }
}

TEST(SlurTexts, PitchAppendedMovesTheRunningOctave) {
    Harness h;
    comoct.ioctave = 0;
    std::string out = "x";
    appendPitchText(out, 27, 35);  // a in the running octave
    EXPECT_EQ(out, "xa");
    appendPitchText(out, 34, 35);  // a an octave up: marked, and the octave moves
    EXPECT_EQ(out, "xa{'a}");
    EXPECT_EQ(comoct.ioctave, 1);
    appendPitchText(out, 23, 23);  // d on the bass middle line: a capital, two octaves down
    EXPECT_EQ(out, "xa{'a}{``D}");
    EXPECT_EQ(comoct.ioctave, -1);
}

TEST(SlurTexts, OffsetAppended) {
    const struct {
        int dx;
        const char* text;
    } cases[] = {{0, ""}, {5, "{.5}"}, {25, "{2.5}"}, {-25, "{-2.5}"}, {5, "{.5}"}};
    for (const auto& c : cases) {
        std::string out = "\\ts0a";
        appendOffsetText(out, c.dx);
        EXPECT_EQ(out, std::string("\\ts0a") + c.text) << c.dx;
        EXPECT_EQ(offsetText(c.dx), c.text) << c.dx;
    }
}

}  // namespace
}  // namespace zvk::test
