// Bars remembered by their rhythm: the memo's look-up, and bars measured again from it.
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

constexpr std::uint32_t kTolBits = 0x3a83126fU;  // 0.001f

BarRhythm rhythm(int lenbar, const std::vector<std::vector<int>>& voices, std::uint32_t tol = kTolBits,
                 int firstVoice = 1) {
    BarRhythm key;
    key.start(lenbar, tol);
    for (std::size_t v = 0; v < voices.size(); ++v) {
        EXPECT_TRUE(key.addVoice(firstVoice + static_cast<int>(v), static_cast<int>(voices[v].size())));
        for (const int d : voices[v]) key.addDuration(d);
    }
    return key;
}

BarMeasure measureWithEvents(int nev) {
    BarMeasure m;
    m.nev = nev;
    return m;
}

TEST(BarRhythmMemo, FindsARhythmOnlyWhenEveryPartAgrees) {
    BarRhythmMemo memo;
    const BarRhythm key = rhythm(32, {{16, 16}, {8, 24}});
    EXPECT_EQ(memo.find(key), nullptr);
    memo.keep(key, measureWithEvents(4));
    ASSERT_NE(memo.find(key), nullptr);
    EXPECT_EQ(memo.find(key)->nev, 4);

    const std::vector<BarRhythm> others{
        rhythm(64, {{16, 16}, {8, 24}}),
        rhythm(32, {{16, 16}, {8, 24}}, kTolBits + 1),
        rhythm(32, {{16, 16}, {8, 24}}, kTolBits, 2),
        rhythm(32, {{16, 16}, {8, 16}}),
        rhythm(32, {{16, 16}, {8, 8, 16}}),  // the same durations, split otherwise
        rhythm(32, {{16, 16}}),
        rhythm(32, {{16, 16}, {8, 24}, {32}}),
    };
    for (std::size_t i = 0; i < others.size(); ++i) EXPECT_EQ(memo.find(others[i]), nullptr) << "rhythm " << i;
}

TEST(BarRhythmMemo, KeepsNoVoiceWithoutNotesNorMoreNotesThanItHolds) {
    BarRhythm key;
    key.start(64, kTolBits);
    EXPECT_FALSE(key.addVoice(1, 0));
    EXPECT_TRUE(key.addVoice(1, kRhythmNotes - 1));
    for (int n = 1; n < kRhythmNotes; ++n) key.addDuration(1);
    EXPECT_TRUE(key.addVoice(2, 1));
    key.addDuration(1);
    EXPECT_FALSE(key.addVoice(3, 1));
}

TEST(BarRhythmMemo, DurationsAddedInOneRunMakeTheKeyAddedOneByOne) {
    const std::vector<int> first{16, 8, 8, 32};
    const std::vector<int> second{24, 40};
    BarRhythm key;
    key.start(64, kTolBits);
    ASSERT_TRUE(key.addVoice(1, 4));
    EXPECT_TRUE(key.addDurations(first.data(), 4));
    ASSERT_TRUE(key.addVoice(2, 2));
    EXPECT_TRUE(key.addDurations(second.data(), 2));
    const BarRhythm oneByOne = rhythm(64, {first, second});
    EXPECT_EQ(key.hash, oneByOne.hash);
    EXPECT_EQ(key.ndurs, 6);
    EXPECT_TRUE(key.sameAs(oneByOne));
    EXPECT_FALSE(key.sameAs(rhythm(64, {first, {24, 41}})));

    // A duration that is not positive leaves the key unfinished.
    const std::vector<int> withZero{16, 0, 48};
    BarRhythm refused;
    refused.start(64, kTolBits);
    ASSERT_TRUE(refused.addVoice(1, 3));
    EXPECT_FALSE(refused.addDurations(withZero.data(), 3));
}

TEST(BarRhythmMemo, NeverGivesTheMeasureOfAnotherRhythm) {
    BarRhythmMemo memo;
    std::vector<BarRhythm> keys;
    for (int len = 1; len <= 60; ++len) keys.push_back(rhythm(64, {{len, 64 - len}}));
    for (std::size_t i = 0; i < keys.size(); ++i) memo.keep(keys[i], measureWithEvents(static_cast<int>(i)));
    int found = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const BarMeasure* m = memo.find(keys[i]);
        if (m == nullptr) continue;
        ++found;
        EXPECT_EQ(m->nev, static_cast<int>(i));
    }
    EXPECT_GT(found, 0);
    // The last rhythm kept is always found.
    ASSERT_NE(memo.find(keys.back()), nullptr);
    EXPECT_EQ(memo.find(keys.back())->nev, 59);
}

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

Result measure(int nev) {
    ++c1omnotes.ibarcnt;
    const int ibar = c1omnotes.ibarcnt;
    c1omnotes.segfirst1(ibar + 1) = c1omnotes.segfirst1(ibar);
    makeabar();
    Result r{linecom.elbar1, linecom.tminbar1(ibar), {}, {}, {}, {}, {}};
    for (int i = c1omnotes.segfirst1(ibar); i < c1omnotes.segfirst1(ibar + 1); ++i)
        r.segs.push_back({c1omnotes.segunit1(i), c1omnotes.segtint1(i), c1omnotes.segsqz1(i)});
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
    ASSERT_EQ(got.segs.size(), segs.size());
    for (std::size_t i = 0; i < segs.size(); ++i) {
        EXPECT_EQ(got.segs[i].units, segs[i].units) << "segment " << i + 1;
        EXPECT_NEAR(got.segs[i].tint, segs[i].tint, 1e-5f) << "segment " << i + 1;
        EXPECT_NEAR(got.segs[i].sqz, segs[i].sqz, 1e-5f) << "segment " << i + 1;
    }
}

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
    expectResult(first, 6.2426407f, 8.0f, {{1, 8.0f, 1.0f}, {1, 8.0f, 0.5f}, {1, 16.0f, 1.0f}});
    EXPECT_EQ(first.voices, (std::vector<int>{1, 2, 2, 1}));
    EXPECT_EQ(first.times, (std::vector<float>{0.0f, 0.0f, 8.0f, 16.0f}));

    // Another rhythm in between overwrites the events and the bar's length:
    // two eighths (2 x sqrt 4) and a quarter (sqrt 8).
    setBar({{8, 8, 16}}, 32);
    expectResult(measure(3), 6.8284271f, 8.0f, {{2, 8.0f, 1.0f}, {1, 16.0f, 1.0f}});

    setBar({{16, 16}, {8, 24}}, 32);
    const Result again = measure(4);
    expectSame(again, first);
}

TEST(MeasureBarAgain, ABarWithAnXtupletIsMeasuredAfreshEachTime) {
    test::Harness h;
    // Triplet eighths against eighths in one beat: 16/3 twice unsqueezed,
    // 8/3 twice squeezed to 1/2.
    for (int round = 0; round < 2; ++round) {
        setBar({{0, 0, 16}, {8, 8}}, 16);
        expectResult(measure(5), 4.8989795f, 16.0f / 3.0f, {{2, 16.0f / 3.0f, 1.0f}, {2, 8.0f / 3.0f, 0.5f}});
    }
}

}  // namespace
}  // namespace zvk
