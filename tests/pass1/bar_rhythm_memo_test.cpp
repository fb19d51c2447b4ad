// Bars measured again from the memo of their rhythms.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/records/pass1_layout.hpp"
#include "common/records/pass1_state.hpp"
#include "pass1/bar_measure.hpp"
#include "pass1/bar_rhythm_memo.hpp"
#include "pass1/bar_setup.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

using testbar::Seg;
using testbar::setBar;

// What measuring a bar leaves.
struct Result {
    float elbar1;
    float tminbar1;
    std::vector<Seg> segs;
    std::vector<int> voices;
    std::vector<int> notes;
    std::vector<float> times;
    std::vector<float> spans;
};

// Measures the prepared bar as the next one of the piece and copies out what it left. nev is the
// number of events to copy, the notes of all voices together: 4 for {16, 16} against {8, 24}.
Result measure(int nev) {
    ++c1omnotes.ibarcnt;
    const int ibar = c1omnotes.ibarcnt;
    // The bar's sublist starts out empty; measuring moves its end, and the loop below reads up to
    // there.
    c1omnotes.segfirst1(ibar + 1) = c1omnotes.segfirst1(ibar);
    makeabar();
    Result r{linecom.elbar1, linecom.tminbar1(ibar), {}, {}, {}, {}, {}};
    for (int i = c1omnotes.segfirst1(ibar); i < c1omnotes.segfirst1(ibar + 1); ++i)
        r.segs.push_back({c1omnotes.segunit1(i), c1omnotes.segtint1(i), c1omnotes.segsqz1(i)});
    // The event arrays hold one bar at a time, so they are copied before the next bar overwrites
    // them.
    for (int k = 1; k <= nev; ++k) {
        r.voices.push_back(a1ll.ievvoice(k));
        r.notes.push_back(a1ll.ievnote(k));
        r.times.push_back(a1ll.evtime(k));
        r.spans.push_back(a1ll.evspan(k));
    }
    return r;
}

void expectResult(const Result& got, float elbar1, float tminbar1, const std::vector<Seg>& segs) {
    EXPECT_NEAR(got.elbar1, elbar1, 2e-5f);
    EXPECT_NEAR(got.tminbar1, tminbar1, 1e-5f);
    // A fatal check, because the loop below indexes both lists by the expected size.
    ASSERT_EQ(got.segs.size(), segs.size());
    for (std::size_t i = 0; i < segs.size(); ++i) {
        EXPECT_EQ(got.segs[i].units, segs[i].units) << "segment " << i + 1;
        EXPECT_NEAR(got.segs[i].tint, segs[i].tint, 1e-5f) << "segment " << i + 1;
        EXPECT_NEAR(got.segs[i].sqz, segs[i].sqz, 1e-5f) << "segment " << i + 1;
    }
}

// Compares floats exactly, unlike expectResult: a bar met again must give the very same values,
// not merely close ones.
void expectSame(const Result& a, const Result& b) {
    EXPECT_EQ(a.elbar1, b.elbar1);
    EXPECT_EQ(a.tminbar1, b.tminbar1);
    ASSERT_EQ(a.segs.size(), b.segs.size());
    for (std::size_t i = 0; i < a.segs.size(); ++i) {
        EXPECT_EQ(a.segs[i].units, b.segs[i].units);
        EXPECT_EQ(a.segs[i].tint, b.segs[i].tint);
        EXPECT_EQ(a.segs[i].sqz, b.segs[i].sqz);
    }
    EXPECT_EQ(a.voices, b.voices);
    EXPECT_EQ(a.notes, b.notes);
    EXPECT_EQ(a.times, b.times);
    EXPECT_EQ(a.spans, b.spans);
}

TEST(MeasureBarAgain, ABarOfARhythmMetBeforeLeavesWhatItsFirstMeasureLeft) {
    test::Harness h;
    // Two quarters against an eighth and a dotted quarter (bar length 32):
    // 8 unsqueezed, 8 squeezed to 1/2, 16 unsqueezed.
    setBar({{16, 16}, {8, 24}}, 32);
    const Result first = measure(4);
    // The elastic length is 2 + 1.4142 + 2.8284: sqrt(8/2) for the first segment, half of
    // sqrt(16/2) for the squeezed one, and sqrt(16/2) for the last.
    expectResult(first, 6.2426407f, 8.0f, {{1, 8.0f, 1.0f}, {1, 8.0f, 0.5f}, {1, 16.0f, 1.0f}});
    // Both voices start at 0 in voice order, then voice 2 has its second note at 8 and voice 1 at
    // 16.
    EXPECT_EQ(first.voices, (std::vector<int>{1, 2, 2, 1}));
    EXPECT_EQ(first.times, (std::vector<float>{0.0f, 0.0f, 8.0f, 16.0f}));

    // Another rhythm in between overwrites the events and the bar's length:
    // two eighths (2 x sqrt 4) and a quarter (sqrt 8).
    setBar({{8, 8, 16}}, 32);
    expectResult(measure(3), 6.8284271f, 8.0f, {{2, 8.0f, 1.0f}, {1, 16.0f, 1.0f}});

    setBar({{16, 16}, {8, 24}}, 32);
    // This is bar 3 of the same run, so its segments are read from a sublist of their own and not
    // from bar 1's.
    const Result again = measure(4);
    expectSame(again, first);
}

TEST(MeasureBarAgain, ABarWithAnXtupletIsMeasuredAfreshEachTime) {
    test::Harness h;
    // Triplet eighths against eighths in one beat: 16/3 twice unsqueezed,
    // 8/3 twice squeezed to 1/2.
    for (int round = 0; round < 2; ++round) {
        // The zeros mark notes of the xtuplet whose last note carries the whole duration: 0, 0, 16
        // is three notes of 16/3 each.
        setBar({{0, 0, 16}, {8, 8}}, 16);
        // The shortest interval is 16/3, not 8/3, since squeezed segments do not count towards it.
        expectResult(measure(5), 4.8989795f, 16.0f / 3.0f, {{2, 16.0f / 3.0f, 1.0f}, {2, 8.0f / 3.0f, 0.5f}});
    }
}

}  // namespace
}  // namespace zvk
