// How far a system flattens its spacing function: plain, capped, solved, and the search's failure.
#include <gtest/gtest.h>

#include <vector>

#include "common/records/pass1_layout.hpp"
#include "common/records/pass1_state.hpp"
#include "common/spacing_function.hpp"
#include "pass1/system_elasticity.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// One run of equal intervals: how many there are, the length of one in 64ths, and its squeeze
// factor. A factor of 1 means the interval is not squeezed.
struct Seg {
    int units;
    float tint;
    float sqz;
};

// Bars with the given segments, each bar's shortest unsqueezed interval
// taken from them; returns the system of all these bars.
SystemSpace makeBars(const std::vector<std::vector<Seg>>& bars, float wdispsys) {
    // These shared values must be set before systemElasticity runs. The widths expected below,
    // such as 7.8 points, go with music size 20, and the rule space of 1 is what each bar adds to
    // the sum further down.
    commus.musicsize = 20;
    c1ommvl.aftrule1 = 1.0f;
    SystemSpace sys;
    sys.ibarfirst = 1;
    sys.nbars = static_cast<int>(bars.size());
    sys.wdispsys = wdispsys;
    int ib = 0;
    for (const auto& bar : bars) {
        ++ib;
        // The start of bar 1 is read from the table and not set here, so it must already be there.
        // Later bars find theirs because the previous turn of the loop stored it.
        int i = c1omnotes.segfirst1(ib);
        float tmin = 1000.0f;
        for (const Seg& s : bar) {
            c1omnotes.segunit1(i) = s.units;
            c1omnotes.segtint1(i) = s.tint;
            c1omnotes.segsqz1(i) = s.sqz;
            // The system's width in plain spacing units. Eight intervals of 8 give 8 x f1eon(8) =
            // 8 x 2 = 16.
            sys.elsysbar += static_cast<float>(s.units) * f1eon(s.tint * s.sqz);
            // Squeezed intervals are left out of the bar's minimum. A bar with nothing else keeps
            // the starting value 1000.
            if (s.sqz == 1.0f && s.tint < tmin) tmin = s.tint;
            ++i;
        }
        sys.elsysbar += 1.0f;
        // The start of the following bar also marks where this bar's segments end, so it is needed
        // after the last bar too.
        c1omnotes.segfirst1(ib + 1) = i;
        linecom.tminbar1(ib) = tmin;
    }
    return sys;
}

// Plain spacing needs 16 + 1 for the eighths and about 5.66 + 1 for the whole note, 23.66 in all.
// An eighth then gets 2 x 100 / 23.66 = 8.45 points in a system of 100, but 6.76 in one of 80. The
// limit of 7.8 lies between them, so the width alone decides whether flattening is needed.
const std::vector<std::vector<Seg>> kEighthsAndWhole{{{8, 8.0f, 1.0f}}, {{1, 64.0f, 1.0f}}};

TEST(SystemElasticity, RoomyGivesPlainSquareRootSpacing) {
    test::Harness h;
    const SystemSpace sys = makeBars({{{4, 16.0f, 1.0f}}, {{4, 16.0f, 1.0f}}}, 486.3f);
    float w = -1.0f;
    const SystemSpacing out = systemElasticity(sys, w);
    EXPECT_EQ(comeon.flatexp, 0.0f);
    EXPECT_EQ(comeon.flatscal, 1.0f);
    EXPECT_NEAR(out.elsys, 22.627417f, 1e-5f);
    // The divisor is elsys plus the rule space of 1 for each of the two bars.
    EXPECT_NEAR(out.ptperel1, 486.3f / 24.627417f, 1e-4f);
    // Going in, -1 stands for no value yet. The function puts its default 0.3 there, which asks
    // for 1.3 head widths.
    EXPECT_FLOAT_EQ(w, 0.3f);
}

TEST(SystemElasticity, CrowdedIsCappedAtNineTenths) {
    test::Harness h;
    // 64 sixty-fourths in 100 points: even full flattening leaves them narrow.
    const SystemSpace sys = makeBars({{{64, 1.0f, 1.0f}}}, 100.0f);
    float w = -1.0f;
    const SystemSpacing out = systemElasticity(sys, w);
    EXPECT_FLOAT_EQ(comeon.flatexp, 0.9f);
    EXPECT_NEAR(comeon.flatscal, 0.7320428f, 1e-6f);  // f1eon(1) ** 0.9
    EXPECT_NEAR(out.elsys, 64.0f * 0.70710678f, 1e-4f);  // the longest interval keeps its plain space
    EXPECT_NEAR(out.ptperel1, 100.0f / (1.0f + out.elsys), 1e-4f);
}

TEST(SystemElasticity, BetweenSolvesForTheMinimumWidth) {
    test::Harness h;
    const SystemSpace sys = makeBars(kEighthsAndWhole, 80.0f);
    float w = -1.0f;
    const SystemSpacing out = systemElasticity(sys, w);
    EXPECT_GT(comeon.flatexp, 0.0f);
    EXPECT_LT(comeon.flatexp, 0.9f);
    // The scale factor is chosen so that the longest interval keeps its plain space. Flattening
    // thus widens the short intervals against the long ones.
    EXPECT_NEAR(feon(64.0f), f1eon(64.0f), 1e-5f);
    EXPECT_NEAR(out.elsys, 8.0f * feon(8.0f) + feon(64.0f), 1e-4f);
    // The eighths get exactly 1.3 note-head widths of 6 points.
    EXPECT_NEAR(feon(8.0f) * out.ptperel1, 7.8f, 0.01f);
    // An empty console shows that the search succeeded, since its fallback prints a message.
    EXPECT_EQ(h.console(), "");
}

TEST(SystemElasticity, MinimumSpaceValueCarriesOverToLaterSystems) {
    test::Harness h;
    const SystemSpace sys = makeBars(kEighthsAndWhole, 100.0f);
    float w = -1.0f;
    systemElasticity(sys, w);
    EXPECT_EQ(comeon.flatexp, 0.0f);  // 1.3 head widths fit without flattening
    c1omnotes.wspbar1(1) = 2.0f;      // "W" in an earlier system: 3 head widths
    w = -1.0f;
    // Only the number of bars is cut down. The width and the plain sum still describe both bars,
    // which does no harm because just w is checked after this call.
    SystemSpace first = sys;
    first.nbars = 1;
    systemElasticity(first, w);
    EXPECT_FLOAT_EQ(w, 2.0f);
    SystemSpace later = sys;
    later.ibarfirst = 2;
    later.nbars = 1;
    c1omnotes.wspbar1(2) = -1.0f;
    systemElasticity(later, w);
    EXPECT_FLOAT_EQ(w, 2.0f);
    // With the bar's own value removed, the demand for 3 head widths, 18 points, can come only
    // from w. Even with all nine intervals equal they would get about 10.7 points, so the exponent
    // ends at its cap.
    c1omnotes.wspbar1(1) = -1.0f;
    w = 2.0f;
    systemElasticity(sys, w);  // the carried value governs this system
    EXPECT_FLOAT_EQ(comeon.flatexp, 0.9f);
}

TEST(SystemElasticity, NoUnsqueezedIntervalMeansAThousand) {
    test::Harness h;
    // The plain sum is 3 x f1eon(8/3) + 1, about 4.46. The real interval of 16/3 would get some
    // 3.7 points and call for flattening, so the result depends on the minimum being 1000.
    SystemSpace sys = makeBars({{{3, 16.0f / 3.0f, 0.5f}}}, 10.0f);
    ASSERT_EQ(linecom.tminbar1(1), 1000.0f);
    float w = -1.0f;
    systemElasticity(sys, w);
    // Plain spacing would give f1eon(1000) x 10 / elsysbar, far above 7.8.
    EXPECT_EQ(comeon.flatexp, 0.0f);
}

// Inputs for one failing search: the starting exponent and the shortest and longest interval of
// the system.
struct FailCase {
    const char* name;
    float guess;
    float tmin;
    float tmax;
};

class FindeonkFailure : public ::testing::TestWithParam<FailCase> {};

TEST_P(FindeonkFailure, FallsBackToPlainSpacing) {
    test::Harness h;
    const FailCase& c = GetParam();
    makeBars({{{2, c.tmax, 1.0f}}}, 50.0f);
    // Values unlike plain spacing are put in first, so that the checks below prove the fallback
    // resets both.
    comeon.flatexp = 0.4f;
    comeon.flatscal = 3.0f;
    findeonk(1, 1, 5.0f, 1.0f, c.tmin, c.tmax, c.guess);
    EXPECT_EQ(comeon.flatexp, 0.0f);
    EXPECT_EQ(comeon.flatscal, 1.0f);
    EXPECT_EQ(h.console(), " Error in findeonk.  Please send source to Dr. Yav\n");
    EXPECT_EQ(h.log(), "Error in findeonk.  Please send source to Dr. Yav\n");
}

// The first two guesses lie outside the range 0 to 1. In the third the shortest and longest
// intervals are equal, so changing the exponent does not change their ratio and the search has no
// slope to follow.
INSTANTIATE_TEST_SUITE_P(Cases, FindeonkFailure,
                         ::testing::Values(FailCase{"exponentaboveone", 1.2f, 8.0f, 64.0f},
                                           FailCase{"exponentbelowzero", -0.1f, 8.0f, 64.0f},
                                           FailCase{"flatderivative", 0.5f, 16.0f, 16.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zvk
