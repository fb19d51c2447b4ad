// The spacing function, the squeeze of an interval and the effective length of xtuplet notes.
#include <gtest/gtest.h>

#include <vector>

#include "common/records/pass1_layout.hpp"
#include "common/spacing_function.hpp"
#include "common/table.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

using Durs = Table2<int, 1, 12, 1, 200, "durs">;
using Flags = Table2<int, 1, 12, 1, 200, "flags">;
using Reals = Table<float, 1, 20, "reals">;

TEST(SpacingFunction, PlainSpaceIsTheRootOfHalfTheInterval) {
    test::Harness h;
    EXPECT_FLOAT_EQ(f1eon(16.0f), 2.8284271f);
    EXPECT_FLOAT_EQ(f1eon(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(f1eon(64.0f), 5.656854f);
    for (float t : {1.0f, 3.0f, 16.0f / 3.0f, 24.0f, 128.0f}) EXPECT_EQ(feon(t), f1eon(t)) << t;
}

TEST(SpacingFunction, FlatteningKeepsTheLongestIntervalAndWidensShortOnes) {
    test::Harness h;
    comeon.flatexp = 0.5f;
    comeon.flatscal = 2.3784142f;  // f1eon(64) ** 0.5
    EXPECT_NEAR(feon(64.0f), 5.656854f, 2e-6f);
    EXPECT_NEAR(feon(4.0f), 2.8284271f, 2e-6f);
}

TEST(SpacingFunction, RememberedSpacesAreTheSpacesWorkedOutAnew) {
    test::Harness h;
    // More intervals than the memo has slots, under two settings in turn:
    // every answer is bit for bit the one worked out afresh.
    int wrong = 0;
    for (int round = 0; round < 3; ++round) {
        for (int setting = 0; setting < 2; ++setting) {
            comeon.flatexp = setting == 0 ? 0.25f : 0.5f;
            comeon.flatscal = setting == 0 ? 1.5f : 2.0f;
            for (int k = 1; k <= 150; ++k) {
                const float t = static_cast<float>(k) / 3.0f;
                wrong += feon(t) != feonComputed(t, comeon.flatexp, comeon.flatscal);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    comeon.flatexp = 0.5f;
    comeon.flatscal = 2.0f;
    EXPECT_NEAR(feon(4.0f), 2.3784142f, 2e-6f);
}

TEST(SpacingFunction, ASpaceFollowsAChangeOfTheSpacingParameters) {
    test::Harness h;
    // The same interval asked for under three settings in turn, then the
    // first setting again: each answer belongs to the setting of its call.
    EXPECT_FLOAT_EQ(feon(4.0f), 1.4142135f);
    comeon.flatexp = 0.5f;
    EXPECT_NEAR(feon(4.0f), 1.1892071f, 2e-6f);  // 2 ** 0.25
    comeon.flatscal = 2.0f;
    EXPECT_NEAR(feon(4.0f), 2.3784142f, 2e-6f);
    comeon.flatexp = 0.0f;
    comeon.flatscal = 1.0f;
    EXPECT_FLOAT_EQ(feon(4.0f), 1.4142135f);
}

// The time-ordered list of eighth-note triplets (16/3 each) against two eighths.
struct TripletList {
    Reals durs;
    Reals starts;
    TripletList() {
        const float third = 16.0f / 3.0f;
        const std::vector<float> d{third, 8.0f, third, 8.0f, third};
        const std::vector<float> s{0.0f, 0.0f, third, 8.0f, 2.0f * third};
        for (int i = 1; i <= 5; ++i) {
            durs(i) = d[static_cast<std::size_t>(i - 1)];
            starts(i) = s[static_cast<std::size_t>(i - 1)];
        }
    }
};

TEST(SpacingFunction, SqueezeOfAnIntervalInsideLongerNotes) {
    test::Harness h;
    TripletList l;
    // 16/3 .. 8 lies inside the second triplet note and the first eighth,
    // which ends exactly at the interval's end and still counts.
    EXPECT_FLOAT_EQ(getsquez(3, 5, 8.0f / 3.0f, l.durs, l.starts), 0.5f);
    // 0 .. 16/3: the first triplet note lasts exactly the interval.
    EXPECT_FLOAT_EQ(getsquez(2, 5, 16.0f / 3.0f, l.durs, l.starts), 1.0f);
    // Entries after ipos with the same start take part: from entry 1 the
    // eighth at entry 2 is seen too.
    EXPECT_FLOAT_EQ(getsquez(1, 5, 2.0f, l.durs, l.starts), 2.0f / (16.0f / 3.0f));
}

TEST(SpacingFunction, SqueezeFallsBackToAThousandWhenNothingSoundsThrough) {
    test::Harness h;
    Reals durs;
    Reals starts;
    durs(1) = 4.0f;
    starts(1) = 0.0f;
    durs(2) = 4.0f;
    starts(2) = 4.0f;
    EXPECT_FLOAT_EQ(getsquez(1, 2, 8.0f, durs, starts), 8.0f / 1000.0f);
}

struct FnoteCase {
    const char* name;
    std::vector<int> durs;
    std::vector<int> flags;  // per note, bits of the flag word
    std::vector<float> expected;
};

class Fnote : public ::testing::TestWithParam<FnoteCase> {};

TEST_P(Fnote, SharesTheXtupletTotal) {
    test::Harness h;
    const FnoteCase& c = GetParam();
    Durs durs;
    Flags flags;
    for (std::size_t i = 0; i < c.durs.size(); ++i) {
        durs(3, static_cast<int>(i) + 1) = c.durs[i];
        if (i < c.flags.size()) flags(3, static_cast<int>(i) + 1) = c.flags[i];
    }
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_FLOAT_EQ(fnote(durs, 3, static_cast<int>(i) + 1, flags), c.expected[i]) << "note " << i + 1;
    }
}

constexpr int kDbl = 1 << 18;
constexpr int kDot = 1 << 27;

INSTANTIATE_TEST_SUITE_P(
    Cases, Fnote,
    ::testing::Values(
        FnoteCase{"plain", {16, 8, 8}, {}, {16.0f, 8.0f, 8.0f}},
        FnoteCase{"triplet", {0, 0, 16}, {}, {16.0f / 3.0f, 16.0f / 3.0f, 16.0f / 3.0f}},
        FnoteCase{"firstdoubled", {0, 16}, {kDbl, 0}, {32.0f / 3.0f, 16.0f / 3.0f}},
        FnoteCase{"firstdotted", {0, 0, 0, 16}, {kDot, 0, 0, 0}, {6.0f, 2.0f, 4.0f, 4.0f}},
        FnoteCase{"afterplain", {8, 0, 0, 16, 4}, {}, {8.0f, 16.0f / 3.0f, 16.0f / 3.0f, 16.0f / 3.0f, 4.0f}},
        FnoteCase{"twotuplets", {0, 0, 8, 0, 0, 0, 0, 0, 16}, {}, {8.0f / 3, 8.0f / 3, 8.0f / 3, 16.0f / 6, 16.0f / 6,
                                                                    16.0f / 6, 16.0f / 6, 16.0f / 6, 16.0f / 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpacingFunction, XtupletWithoutItsTotalEndsTheRun) {
    test::Harness h;
    Durs durs;
    Flags flags;
    durs(1, 1) = 8;  // then notes 2..200 all 0
    EXPECT_EQ(test::stopStatus([&] { fnote(durs, 1, 2, flags); }), 1);
    EXPECT_EQ(h.console(), " Program error in fnote, send source to Dr. Yav\n");
    EXPECT_EQ(h.log(), "Program error in fnote, send source to Dr. Yav\n");
}

}  // namespace
}  // namespace zvk
