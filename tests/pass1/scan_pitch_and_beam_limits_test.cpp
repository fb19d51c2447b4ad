// Pitch levels and forced-beam numbers that the second pass could not
// keep, and forced beams without a note, are refused in the first pass.
#include <gtest/gtest.h>

#include <string>

#include "pass1/scan_fixture.hpp"

namespace zvk {
namespace {

// One block that stands just inside or outside a limit. An empty message means that it must be
// accepted, and the column is then not looked at.
struct LimitCase {
    const char* name;
    const char* music;
    const char* message;  // "" when the block is accepted
    int column;
};

class PitchAndBeamLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PitchAndBeamLimits, AreCheckedAtTheNumber) {
    const LimitCase& c = GetParam();
    // The line break is added here, so the table holds the bare line.
    test::MusicScan scan(std::string(c.music) + "\n");
    const int status = scan.block();
    // Accepted blocks have no report to search, so the test ends after the status.
    if (*c.message == '\0') {
        EXPECT_EQ(status, -1) << scan.h.console();
        return;
    }
    EXPECT_EQ(status, 1);
    const std::string console = scan.h.console();
    EXPECT_NE(console.find(std::string(" ") + c.message + "\n"), std::string::npos) << console;
    EXPECT_NE(console.find(test::markerAt(c.column)), std::string::npos) << console;
}

// A level is 7 x octave + step + 7 per octave sign, with c as 1 and b as 7. Ten signs on c in
// octave 9 give 63 + 1 + 70 = 134, c in octave 0 with one down gives 0 + 1 - 7 = -6, and the chord
// note c1-- gives 7 + 1 - 14 = -6. Pitch errors are marked at the octave digit and beam number
// errors at the number's first digit. A beam of rests can be judged only at its end: "]-[" does
// not close it, so a note after the "]-[" is enough, and the continued beam is refused at column
// 16, its last bracket.
INSTANTIATE_TEST_SUITE_P(
    Cases, PitchAndBeamLimits,
    ::testing::Values(
        // c, octave 9, nine octaves up: 7 x 9 + 1 + 63 = 127
        LimitCase{"HighestLevel", "c49+++++++++ d e f /", "", 0},
        LimitCase{"AboveTheHighestLevel", "c49++++++++++ d e f /", "This note lies outside the pitch levels 0 to 127", 3},
        // b, octave 0, one octave down: 7 + 0 - 7 = 0
        LimitCase{"LowestLevel", "b40- d e f /", "", 0},
        LimitCase{"BelowTheLowestLevel", "c40- d e f /", "This note lies outside the pitch levels 0 to 127", 3},
        LimitCase{"ChordNoteBelow", "c4 zc1-- d e f /", "This note lies outside the pitch levels 0 to 127", 6},
        // b, octave 8, ten octaves up: 56 + 7 + 70 = 133
        LimitCase{"ChordNoteAbove", "c4 zb8++++++++++ d e f /", "This note lies outside the pitch levels 0 to 127",
                  6},
        LimitCase{"HighestBeamHeight", "[+33 c8 d ] e4 f g /", "", 0},
        LimitCase{"BeamHeightTooHigh", "[+34 c8 d ] e4 f g /", "A forced beam's height change must be from -29 to 33",
                  3},
        LimitCase{"BeamHeightTooLow", "[-30 c8 d ] e4 f g /", "A forced beam's height change must be from -29 to 33",
                  3},
        LimitCase{"BeamSlopeTooLow", "[+1-30 c8 d ] e4 f g /", "A forced beam's slope change must be from -29 to 33",
                  5},
        LimitCase{"ThreeExtraLevels", "[+1+1+3 c8 d ] e4 f g /", "", 0},
        LimitCase{"FourExtraLevels", "[+1+1+4 c8 d ] e4 f g /", "A forced beam's extra levels must be from 0 to 3", 7},
        LimitCase{"BeamOfRests", "[ r8 r ] e4 f g /", "A forced beam must hold a note that is not a rest", 8},
        LimitCase{"BeamWithANote", "[ r8 c ] e4 f g /", "", 0},
        LimitCase{"ContinuedBeamWithANote", "[ r8 r ]-[ c d ] f4 g /", "", 0},
        LimitCase{"ContinuedBeamOfRests", "[ r8 r ]-[ r r ] f4 g /", "A forced beam must hold a note that is not a rest",
                  16}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zvk
