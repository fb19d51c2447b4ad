// The squeezes of a spacing segment's intervals, kept up as the segment grows, against the plain squeeze.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

#include "common/spacing_function.hpp"
#include "common/table.hpp"
#include "pass1/segment_squeeze.hpp"

namespace zvk {
namespace {

using Durs = Table<float, 1, 64, "tdurs">;
using Starts = Table<float, 1, 64, "tstarts">;

struct Events {
    Durs durs;
    Starts starts;
    int n = 0;
    void add(float start, float dur) {
        ++n;
        starts(n) = start;
        durs(n) = dur;
    }
};

TEST(SegmentSqueeze, ShortestNoteSoundingThroughEachInterval) {
    // A quarter in one voice; a sixteenth and a dotted eighth in the other.
    Events e;
    e.add(0.0f, 16.0f);
    e.add(0.0f, 4.0f);
    e.add(4.0f, 12.0f);
    SegmentSqueeze<Durs, Starts> sq(e.n, 4.0f, e.durs, e.starts);
    // 0 to 4: the sixteenth is the shortest sounding note.
    EXPECT_EQ(sq.at(2), 1.0f);
    // 4 to 8: the sixteenth is over; the dotted eighth is the shortest left.
    EXPECT_EQ(sq.at(3), 4.0f / 12.0f);
}

TEST(SegmentSqueeze, NothingSoundingGivesTheIntervalOverAThousand) {
    Events e;
    e.add(0.0f, 8.0f);
    e.add(8.0f, 8.0f);
    SegmentSqueeze<Durs, Starts> sq(e.n, 16.0f, e.durs, e.starts);
    EXPECT_EQ(sq.at(2), 16.0f / 1000.0f);
}

TEST(SegmentSqueeze, AnEarlierStartLooksAtEveryEventAgain) {
    Events e;
    e.add(0.0f, 8.0f);
    e.add(0.0f, 32.0f);
    e.add(8.0f, 8.0f);
    e.add(16.0f, 8.0f);
    SegmentSqueeze<Durs, Starts> sq(e.n, 8.0f, e.durs, e.starts);
    EXPECT_EQ(sq.at(4), 1.0f);  // 16 to 24: the last eighth
    EXPECT_EQ(sq.at(1), 1.0f);  // 0 to 8: the first eighth, over for the later interval
}

// Time-ordered lists of events in a few voices, intervals asked for in
// turn as a segment asks for them: each squeeze equals the plain one.
TEST(SegmentSqueeze, AgreesWithThePlainSqueezeOnRandomBars) {
    std::mt19937 rng(12345);
    const float lengths[] = {1.0f, 2.0f, 3.0f, 4.0f, 6.0f, 8.0f, 12.0f, 16.0f, 32.0f, 64.0f, 10.6666667f};
    for (int bar = 0; bar < 300; ++bar) {
        const int nvoices = 1 + static_cast<int>(rng() % 3);
        std::vector<std::pair<float, float>> events;
        for (int v = 0; v < nvoices; ++v) {
            float t = 0.0f;
            while (t < 64.0f && events.size() < 60) {
                const float d = lengths[rng() % std::size(lengths)];
                events.push_back({t, d});
                t += d;
            }
        }
        std::stable_sort(events.begin(), events.end(), [](auto a, auto b) { return a.first < b.first; });
        Events e;
        for (const auto& [start, dur] : events) e.add(start, dur);
        const float tint = lengths[rng() % std::size(lengths)];
        SegmentSqueeze<Durs, Starts> sq(e.n, tint, e.durs, e.starts);
        for (int ipos = 1; ipos <= e.n; ipos += 1 + static_cast<int>(rng() % 3)) {
            ASSERT_EQ(sq.at(ipos), getsquez(ipos, e.n, tint, e.durs, e.starts)) << "bar " << bar << " entry " << ipos;
        }
    }
}

}  // namespace
}  // namespace zvk
