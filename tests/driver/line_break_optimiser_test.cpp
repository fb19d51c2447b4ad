// The line-break optimiser: its statistics, its order of systems, its report of bar counts, and whole optimising runs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/records/pass1_state.hpp"
#include "driver/line_break_optimiser.hpp"
#include "driver/optimiser_run.hpp"
#include "driver/run_driver.hpp"
#include "pass2/pass2_run.hpp"
#include "support/harness.hpp"

namespace zvk::test {
namespace {

// Fills from index 1, because systems are numbered from 1.
StretchTable stretches(std::initializer_list<float> values) {
    StretchTable t;
    int i = 0;
    for (float v : values) t(++i) = v;
    return t;
}

TEST(LineBreakOptimiser, SortKeepsTheExchangeOrderOfEqualValues) {
    SystemTable order;
    // The result lists system numbers from the least stretched to the most. Systems 1 and 2 are
    // equal, yet 2 comes out first, because exchanging the first and last entries turns 1 2 3 into
    // 3 2 1. A stable sort would give 3 1 2.
    sortpoe(3, stretches({1.0f, 1.0f, 0.0f}), order);
    EXPECT_EQ(order(1), 3);
    EXPECT_EQ(order(2), 2);
    EXPECT_EQ(order(3), 1);
    sortpoe(4, stretches({4.0f, 2.0f, 3.0f, 1.0f}), order);
    EXPECT_EQ(order(1), 4);
    EXPECT_EQ(order(2), 2);
    EXPECT_EQ(order(3), 3);
    EXPECT_EQ(order(4), 1);
}

TEST(LineBreakOptimiser, MeanAndNormalisedDeviation) {
    float avg = 0.0f;
    float dev = 0.0f;
    // S = 6, Q = 14: sqrt(3 x 14 / 36 - 1) = sqrt(1/6).
    poestats(3, stretches({1.0f, 2.0f, 3.0f}), avg, dev);
    EXPECT_FLOAT_EQ(avg, 2.0f);
    // The argument is worked out in single precision and only the root is taken in double, about
    // 0.408 in all.
    EXPECT_FLOAT_EQ(dev, static_cast<float>(std::sqrt(static_cast<double>(3.0f * 14.0f / 36.0f - 1.0f))));
    // Equal stretches whose rounding takes the root's argument below 0.
    poestats(3, stretches({1.1f, 1.1f, 1.1f}), avg, dev);
    // The root of a negative number would be NaN, so the argument has to be held at 0 and the
    // result is compared exactly.
    EXPECT_EQ(dev, 0.0f);
    EXPECT_FLOAT_EQ(avg, 1.1f);
    // With one system the formula gives 1 x 25 / 25 - 1 = 0: a single system cannot be uneven.
    poestats(1, stretches({5.0f}), avg, dev);
    EXPECT_EQ(dev, 0.0f);
}

TEST(LineBreakOptimiser, BarCountsInRowsOfTwenty) {
    Harness h;
    SystemTable counts;
    // Values from 0 to 11 mix one and two digits. Each takes three columns after a margin of five,
    // so the columns stay in line, and system 21 opens the second row with 9.
    for (int s = 1; s <= 25; ++s) counts(s) = s % 12;
    writeBarCounts(25, counts);
    const std::string rows = "       1  2  3  4  5  6  7  8  9 10 11  0  1  2  3  4  5  6  7  8\n"
                             "       9 10 11  0  1\n";
    EXPECT_EQ(h.console(), rows);
    EXPECT_EQ(h.log(), rows);
}

// Seven bars and then three, all with the same four notes, so the stretches differ only through
// the number of bars in each system.
std::string tenBars(const std::string& dir) {
    return "1 1 4 4 4 4 0 0 1 3 20 0\nPiano\nt\n" + dir + "/\n"
           "c4 d e f | c4 d e f | c4 d e f | c4 d e f | c4 d e f | c4 d e f | c4 d e f /\n"
           "c4 d e f | c4 d e f | c4 d e f /\n";
}

TEST(LineBreakOptimiser, FinalTexIsTheWritingPassOfTheFinalDivision) {
    SecondPassRun first;  // the stand-in bar writer marks each bar
    first.h.load(tenBars(first.h.dir().string()));
    OptimiserRun run = optimisingRun(first.h);
    const std::string optimised = first.tex();
    const std::string console = first.h.console();
    EXPECT_EQ(console.find(" Starting second ZVK pass"), std::string::npos);
    EXPECT_NE(console.find(" Optimum located, numit: "), std::string::npos) << console;
    // Ten equal bars in three systems: the first pass gives 3 3 4, and moving
    // a bar into a middle system evens the stretches out.
    EXPECT_NE(console.find(" Initial bars/system:\n       3  3  4\n"), std::string::npos) << console;
    // The pair reads as system 2 gaining a bar and system 3 losing one, which turns 3 3 4 into 3 4
    // 3.
    EXPECT_NE(console.find(" Improved with iup,idown,devnorm: 2 3 "), std::string::npos) << console;
    EXPECT_NE(console.find("\n Starting an iteration\n"), std::string::npos) << console;
    EXPECT_NE(console.find(" Final bars/system:\n       3  4  3\n"), std::string::npos) << console;
    EXPECT_EQ(run.nsyst, 3);

    // The same division written by one writing pass in a fresh run.
    resetAllRecords();
    // Output, input and song.tex all start afresh. With the old TeX file deleted, the text
    // compared at the end can only come from the pass below.
    first.h.clearOutput();
    first.h.load(tenBars(first.h.dir().string()));
    std::filesystem::remove(first.h.dir() / "song.tex");
    // With this flag false the first pass takes the bars per system from `counts` and does not
    // make its own division.
    bool notFirst = false;
    bool optim = true;
    int nsyst = 0;
    SystemTable counts = run.nbarpsys;
    StretchTable stretch;
    int ncalls = 0;
    ASSERT_EQ(stopStatus([&] {
                  zvka(run.jobnameq, run.lenjob, notFirst, nsyst, counts, optim);
                  // The leading true asks for the TeX to be written, so a single call is enough
                  // here.
                  zvkb(true, stretch, ncalls, optim);
              }),
              -1)
        << first.h.console();
    EXPECT_EQ(first.tex(), optimised);
}

TEST(LineBreakOptimiser, TrialsNeverMoveAForcedBreak) {
    SecondPassRun first;
    // The ten bars again, with system 3 forced to start at bar 7.
    first.h.load("1 1 4 4 4 4 0 0 1 3 20 0\nPiano\nt\n" + first.h.dir().string() +
                 "/\nc4 d e f | c4 d e f | c4 d e f | c4 d e f | c4 d e f | c4 d e f /\n"
                 "L3 c4 d e f | c4 d e f | c4 d e f | c4 d e f /\n");
    OptimiserRun run = optimisingRun(first.h);
    // Six bars come before the forced start of system 3, so bars may move between systems 1 and 2
    // but their sum has to stay 6.
    EXPECT_EQ(run.nbarpsys(1) + run.nbarpsys(2), 6) << first.h.console();
    // This is the very move that improves the same ten bars without a forced break; here it would
    // carry a bar across the break.
    EXPECT_EQ(first.h.console().find(" Improved with iup,idown,devnorm: 2 3 "), std::string::npos);
}

TEST(LineBreakOptimiser, OnePieceSystemMakesNoTrial) {
    SecondPassRun first;
    // One system with two bars: there is no second system to exchange a bar with, and its
    // deviation is 0 from the start.
    first.h.load("1 1 4 4 4 4 0 0 1 1 20 0\nPiano\nt\n" + first.h.dir().string() + "/\nc0 | c4 d e f /\n");
    OptimiserRun run = optimisingRun(first.h);
    EXPECT_EQ(first.h.console(),
              " isysu= 1\n Optimum located, numit: 1,  ncalls: 1\n Final error: 0, initial error: 0\n"
              " Percentage improvement: 0\n Initial bars/system:\n       2\n Final bars/system:\n       2\n");
    // The report above is printed after the one measuring pass, with ncalls at 1; the final
    // writing pass makes it 2.
    EXPECT_EQ(run.ncalls, 2);
}

}  // namespace
}  // namespace zvk::test
