// Measuring a bar: its events, spacing segments, elastic length and shortest unsqueezed interval.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/pass1_layout.hpp"
#include "common/records/pass1_state.hpp"
#include "pass1/bar_measure.hpp"
#include "pass1/bar_setup.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

using testbar::Seg;
using testbar::setBar;

// Counts the next bar and measures it, as the pass-1 driver does.
void measure() {
    ++c1omnotes.ibarcnt;
    c1omnotes.segfirst1(c1omnotes.ibarcnt + 1) = c1omnotes.segfirst1(c1omnotes.ibarcnt);
    makeabar();
}

std::vector<Seg> barSegments(int ibar) {
    std::vector<Seg> out;
    for (int i = c1omnotes.segfirst1(ibar); i < c1omnotes.segfirst1(ibar + 1); ++i) {
        out.push_back({c1omnotes.segunit1(i), c1omnotes.segtint1(i), c1omnotes.segsqz1(i)});
    }
    return out;
}

void expectSegments(const std::vector<Seg>& got, const std::vector<Seg>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].units, want[i].units) << "segment " << i + 1;
        EXPECT_NEAR(got[i].tint, want[i].tint, 1e-5f) << "segment " << i + 1;
        EXPECT_NEAR(got[i].sqz, want[i].sqz, 1e-5f) << "segment " << i + 1;
    }
}

struct BarCase {
    const char* name;
    std::vector<std::vector<int>> voices;
    int lenbar;
    float elbar1;
    float tminbar1;
    std::vector<Seg> segs;
};

class MeasureBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(MeasureBar, SegmentsLengthAndShortestInterval) {
    test::Harness h;
    const BarCase& c = GetParam();
    setBar(c.voices, c.lenbar);
    measure();
    EXPECT_NEAR(linecom.elbar1, c.elbar1, 2e-5f);
    EXPECT_NEAR(linecom.tminbar1(1), c.tminbar1, 1e-5f);
    expectSegments(barSegments(1), c.segs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureBar,
    ::testing::Values(
        BarCase{"fourquarters", {{16, 16, 16, 16}}, 64, 11.313708f, 16.0f, {{4, 16.0f, 1.0f}}},
        BarCase{"wholeagainstquarters", {{64}, {16, 16, 16, 16}}, 64, 11.313708f, 16.0f, {{4, 16.0f, 1.0f}}},
        BarCase{"mixedvalues",
                {{8, 8, 16, 32}},
                64,
                10.828427f,
                8.0f,
                {{2, 8.0f, 1.0f}, {1, 16.0f, 1.0f}, {1, 32.0f, 1.0f}}},
        // Triplet eighths against eighths in one beat: 16/3, 8/3 (squeezed),
        // 8/3 (squeezed), 16/3; the two unsqueezed segments share an entry.
        BarCase{"tripletsagainsteighths",
                {{0, 0, 16}, {8, 8}},
                16,
                4.8989795f,
                16.0f / 3.0f,
                {{2, 16.0f / 3.0f, 1.0f}, {2, 8.0f / 3.0f, 0.5f}}},
        // Two quarters against an eighth and a dotted quarter: the second
        // eighth-long interval lies inside both quarters' notes (squeeze 1/2)
        // and stays an entry of its own beside the unsqueezed one.
        BarCase{"syncopation",
                {{16, 16}, {8, 24}},
                32,
                6.2426407f,
                8.0f,
                {{1, 8.0f, 1.0f}, {1, 8.0f, 0.5f}, {1, 16.0f, 1.0f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeasureBar, EqualOnsetsFollowStaffOrderLineOneBeforeLineTwo) {
    test::Harness h;
    // Staff 1 has two lines (voices 1 and 3), staff 2 one (voice 2).
    setBar({{32, 32}, {16, 16, 16, 16}}, 64);
    c1ommvl.nvmx1(1) = 2;
    c1ommvl.ivmx1(1, 2) = 3;
    a1ll.nncumbar(3, 1) = 2;
    a1ll.ndur1(3, 1) = 32;
    a1ll.ndur1(3, 2) = 32;
    measure();
    const std::vector<int> voices{1, 3, 2, 2, 1, 3, 2};
    const std::vector<int> notes{1, 1, 1, 2, 2, 2, 3};
    const std::vector<float> times{0, 0, 0, 16, 32, 32, 32};
    const std::vector<float> spans{0, 0, 16, 16, 0, 0, 16};
    for (int k = 1; k <= 7; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        EXPECT_EQ(a1ll.ievvoice(k), voices[i]) << "event " << k;
        EXPECT_EQ(a1ll.ievnote(k), notes[i]) << "event " << k;
        EXPECT_FLOAT_EQ(a1ll.evtime(k), times[i]) << "event " << k;
        EXPECT_FLOAT_EQ(a1ll.evspan(k), spans[i]) << "event " << k;
    }
    EXPECT_EQ(a1ll.ievvoice(8), 2);
    EXPECT_FLOAT_EQ(a1ll.evspan(8), 16.0f);  // the last event's own duration
    expectSegments(barSegments(1), {{4, 16.0f, 1.0f}});
}

TEST(MeasureBar, LaterBarOfABlockCountsItsOwnNotes) {
    test::Harness h;
    // Bar 2 of a block: 5 notes up to its end, 2 of them in bar 1; the driver
    // has moved the bar's three notes to the front.
    setBar({{32, 16, 16}}, 64);
    a1ll.ibar1 = 2;
    a1ll.nncumbar(1, 1) = 2;
    a1ll.nncumbar(1, 2) = 5;
    a1ll.ndur1(1, 4) = 64;  // stale entries past the bar are not read
    measure();
    EXPECT_EQ(a1ll.nnthisbar(1), 3);
    expectSegments(barSegments(1), {{1, 32.0f, 1.0f}, {2, 16.0f, 1.0f}});
}

TEST(MeasureBar, EachBarOwnsItsSublist) {
    test::Harness h;
    setBar({{16, 16, 16, 16}}, 64);
    measure();
    measure();
    EXPECT_EQ(c1omnotes.segfirst1(1), 1);
    EXPECT_EQ(c1omnotes.segfirst1(2), 2);
    EXPECT_EQ(c1omnotes.segfirst1(3), 3);
    expectSegments(barSegments(2), {{4, 16.0f, 1.0f}});
    EXPECT_FLOAT_EQ(linecom.tminbar1(2), 16.0f);
}

TEST(MeasureBar, FullSegmentListIsAnInputError) {
    test::Harness h;
    setBar({{16, 16, 16, 16}}, 64);
    c1omnotes.ibarcnt = 40;
    c1omnotes.segfirst1(40) = 4001;  // bars 1 to 39 filled the list
    c1omnotes.segfirst1(41) = 4001;
    a1ll.srclineq = Line("c4 d e f /");
    a1ll.icol1 = 10;
    EXPECT_EQ(test::stopStatus([] { makeabar(); }), 1);
    EXPECT_NE(h.console().find("Too many spacing segments in the piece (at most 4000)"), std::string::npos);
    EXPECT_EQ(h.console().find("4000)!"), std::string::npos);
    EXPECT_NE(h.errorRecord(), "");
}

}  // namespace
}  // namespace zvk
