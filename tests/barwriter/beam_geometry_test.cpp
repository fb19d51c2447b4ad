// Beam geometry: the median slope, the start level, the minimum stem, the least-squares refit, the middle-line rule and the xtuplets under a beam.
#include <gtest/gtest.h>

#include <vector>

#include "barwriter/beam_fixture.hpp"

namespace zvk {
namespace {

struct GeometryCase {
    const char* name;
    std::vector<int> levels;
    std::vector<float> xs;
    char side;
    float slopefac;
    bool horizontal;
    float medslope;
    int slope;
    int start;
};

class BeamGeometry : public test::BeamFixture, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(BeamGeometry, SlopeAndStartLevel) {
    const GeometryCase& c = GetParam();
    const int n = static_cast<int>(c.levels.size());
    for (int i = 1; i <= n; ++i) note(i, c.levels[static_cast<std::size_t>(i - 1)], 8, 1, c.xs[static_cast<std::size_t>(i - 1)]);
    if (c.horizontal) setFlag(all.marknote(1, 1), field::lbmhoriz);
    all.slopefac = c.slopefac;
    beam(1, n, c.side);
    at(1);
    setupb();
    EXPECT_FLOAT_EQ(comipb.medslope, c.medslope);
    EXPECT_EQ(comxtup.ibmslope(1), c.slope);
    EXPECT_EQ(comxtup.levbmstrt(1), c.start);
    EXPECT_EQ(comipb.nbmnotes, n);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BeamGeometry,
    ::testing::Values(
        // All pairwise slopes 1: 0.5 x 1 x 4 = 2; mean level 32 less 0.5 x mean offset 2.
        GeometryCase{"rising", {30, 32, 34}, {0.0f, 2.0f, 4.0f}, 'l', 4.0f, false, 1.0f, 2, 31},
        // Horizontal pairs count three times; the slope is 0, the start the common level.
        GeometryCase{"level", {30, 30, 30}, {0.0f, 3.0f, 6.0f}, 'l', 4.0f, false, 0.0f, 0, 30},
        // Even list with middle entries -0.5 and 0.5: the sign of the sum of all slopes.
        GeometryCase{"balancedUp", {28, 33, 32, 31}, {0.0f, 2.0f, 4.0f, 6.0f}, 'l', 4.0f, false, 0.5f, 1, 30},
        GeometryCase{"balancedDown", {31, 32, 33, 28}, {0.0f, 2.0f, 4.0f, 6.0f}, 'l', 4.0f, false, -0.5f, -1, 32},
        // Middle entries 0.2 and 0.6: the smaller magnitude.
        GeometryCase{"smallerMiddle", {28, 28, 33, 34}, {0.0f, 2.0f, 5.0f, 10.0f}, 'l', 4.0f, false, 0.2f, 0, 30},
        // A median of 4 with slope factor 5 gives 10, limited to 9.
        GeometryCase{"limited", {30, 34}, {0.0f, 1.0f}, 'l', 5.0f, false, 4.0f, 9, 31},
        // Forced horizontal: slope 0; the middle-line rule lifts it to 35 - 7.
        GeometryCase{"horizontalLow", {21, 22, 23}, {0.0f, 2.0f, 4.0f}, 'u', 4.0f, true, 0.0f, 0, 28},
        // Stems up far below the staff: raised to the middle line less 7.
        GeometryCase{"farBelow", {21, 21}, {0.0f, 4.0f}, 'u', 4.0f, false, 0.0f, 0, 28},
        // One note under the beam: no run to slope over.
        GeometryCase{"oneNote", {14}, {0.0f}, 'u', 4.0f, false, 0.0f, 0, 28},
        // Too uneven stems: the least-squares fit (limited to 9), then the minimum stem.
        GeometryCase{"refit", {14, 40}, {0.0f, 2.0f}, 'u', 4.0f, false, 13.0f, 9, 33}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

class BeamSetup : public test::BeamFixture {};

TEST_F(BeamSetup, MinimumStem) {
    // Stems up over 42 and 30 at offsets 0 and 4, factor 4: median -3, slope
    // -6, start (72 + 1.5 x 4) / 2 = 39; the first stem 39 + 6 - 42 = 3 is
    // below 3.9: the start rises by 0.9 to 39.9 -> 40.
    note(1, 42, 8, 1, 0.0f);
    note(2, 30, 8, 1, 4.0f);
    beam(1, 2, 'u');
    at(1);
    setupb();
    EXPECT_EQ(comxtup.ibmslope(1), -6);
    EXPECT_EQ(comxtup.levbmstrt(1), 40);
    // At 41 the first stem is 4: nothing moves (median -2.75 -> -5.5 -> -6,
    // start (71 + 6) / 2 = 38.5 -> 39).
    note(1, 41, 8, 1, 0.0f);
    setupb();
    EXPECT_EQ(comxtup.ibmslope(1), -6);
    EXPECT_EQ(comxtup.levbmstrt(1), 39);
}

TEST_F(BeamSetup, LeadingRestXtupletsAndAnchors) {
    // A triplet of eighths that begins with a rest, one note doubled, then an
    // eighth flagged for a continuing beam.
    rest(1, 0, 1, 0.0f);
    note(2, 30, 0, 1, 2.0f);
    setFlag(all.iaccflg(1, 2), field::ltupdbl);
    note(3, 30, 16, 1, 4.0f);  // the tuplet total on its last note
    note(4, 30, 8, 1, 6.0f);
    setFlag(all.iaccflg(1, 4), field::lbmcontn);
    beam(1, 4, 'l');
    at(1);
    setupb();
    EXPECT_EQ(strtmid.ibmstate(1), 1);
    EXPECT_EQ(comipb.nbmnotes, 3);
    EXPECT_EQ(comipb.ipbeam(1), 2);
    EXPECT_FLOAT_EQ(comxtup.xbmnote(1), 2.0f);
    EXPECT_FLOAT_EQ(comipb.bmxsum, 12.0f);
    EXPECT_FLOAT_EQ(comipb.bmlevsum, 90.0f);
    EXPECT_EQ(comxtup.nxtnotes(1, 1), 3);
    EXPECT_EQ(comxtup.nxtprint(1, 1), 4);
    EXPECT_FLOAT_EQ(comxtup.xxtmid(1, 1), 2.0f);  // the second note's offset
    EXPECT_EQ(comxtup.ixtcur(1), 0);
    EXPECT_EQ(comxtup.nbmanch(1), 1);
    // Slope 0 and start 30: the level at the flagged note is 30.
    EXPECT_EQ(comxtup.levanch(1, 1), 30);
}

TEST_F(BeamSetup, EvenXtupletMiddleAndLongBeams) {
    // Four sixteenths in an xtuplet: the middle lies halfway between notes 2 and 3.
    for (int i = 1; i <= 3; ++i) note(i, 30, 0, 2, 1.5f * static_cast<float>(i - 1));
    note(4, 30, 16, 2, 4.5f);
    beam(1, 4, 'l');
    at(1);
    setupb();
    EXPECT_EQ(comxtup.nxtnotes(1, 1), 4);
    EXPECT_FLOAT_EQ(comxtup.xxtmid(1, 1), 2.25f);

    // 32 thirty-seconds on one level: 32 x 31 / 2 pairs, each three times.
    for (int i = 1; i <= 32; ++i) note(i, 30, 2, 3, static_cast<float>(i));
    beam(1, 32, 'l');
    setupb();
    EXPECT_EQ(comipb.nbmnotes, 32);
    EXPECT_EQ(comxtup.ibmslope(1), 0);
}

TEST_F(BeamSetup, LeastSquaresFit) {
    // Through setbm2 alone: two notes 14 and 40 at 0 and 2, stems up, factor 4:
    // (2 x 80 - 2 x 54) / (2 x 4 - 4) = 13 -> 26 -> 9; (54 - 4.5) / 2 = 24.75 -> 25;
    // the stem at 40 is 25 + 6 + 4.5 - 40 = -4.5: raised by 8.4 -> 33.
    note(1, 14, 8, 1, 0.0f);
    note(2, 40, 8, 1, 2.0f);
    beam(1, 2, 'u');
    at(1);
    comipb.nbmnotes = 2;
    comipb.ipbeam(1) = 1;
    comipb.ipbeam(2) = 2;
    comxtup.xbmnote(1) = 0.0f;
    comxtup.xbmnote(2) = 2.0f;
    comipb.bmxsum = 2.0f;
    comipb.bmlevsum = 54.0f;
    setbm2();
    EXPECT_EQ(comxtup.ibmslope(1), 9);
    EXPECT_EQ(comxtup.levbmstrt(1), 33);
}

TEST_F(BeamSetup, LineFollowsEverySettingWhenMeasuredAgain) {
    // Levels 42 and 30 at offsets 0 and 4 (factor 4): median -3, slope -6,
    // start 39. Measured again and again with one setting changed at a time,
    // the beam's line follows each change and each return.
    note(1, 42, 8, 1, 0.0f);
    note(2, 30, 8, 1, 4.0f);
    struct Step {
        const char* what;
        char side;
        float stemmin;
        float slopefac;
        int slope;
        int start;
    };
    const Step steps[] = {
        // Stems up 3 and 9: the first is below 3.9, the start rises by 0.9 -> 40.
        {"up", 'u', 3.9f, 4.0f, -6, 40},
        // A minimum of 3: nothing moves.
        {"shorter minimum", 'u', 3.0f, 4.0f, -6, 39},
        {"minimum back", 'u', 3.9f, 4.0f, -6, 40},
        // Factor 3: nint(-4.5) = -5; start nint((72 + 4 x 5 / 3) / 2) = 39,
        // the first stem 3 again: 40.
        {"factor 3", 'u', 3.9f, 3.0f, -5, 40},
        // Stems down 9 and 3: the start drops by 0.9 -> 38.
        {"down", 'l', 3.9f, 4.0f, -6, 38},
        {"up again", 'u', 3.9f, 4.0f, -6, 40},
    };
    for (const Step& s : steps) {
        all.stemmin = s.stemmin;
        all.slopefac = s.slopefac;
        beam(1, 2, s.side);
        at(1);
        setupb();
        EXPECT_EQ(comxtup.ibmslope(1), s.slope) << s.what;
        EXPECT_EQ(comxtup.levbmstrt(1), s.start) << s.what;
    }
}

}  // namespace
}  // namespace zvk
