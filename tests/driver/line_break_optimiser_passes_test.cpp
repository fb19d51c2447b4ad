// The line-break optimiser over the real passes: the stretch of each system against the first pass's hand-over values, and the final TeX against a normal writing pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/records/per_note_store.hpp"
#include "common/records/scratch_units.hpp"
#include "common/scratch_file.hpp"
#include "driver/line_break_optimiser.hpp"
#include "driver/optimiser_run.hpp"
#include "driver/run_driver.hpp"
#include "support/harness.hpp"

namespace zvk::test {
namespace {

// Eleven bars of uneven density on one staff, three systems on one page.
std::string elevenBars(const std::string& dir) {
    return "% one staff, eleven bars of uneven density, three systems on one page\n"
           "1 1 4 4 4 4 0 0 1 3 20 0.0\nFlute\nt\n" +
           dir +
           "/\n"
           "c44 d e f | g4 f e d | c0 | c0 | c0 | c0 /\n"
           "c4 d e f | g4 f e d | e4 d c d | c0 | e2 g /\n";
}

// A system as the first pass hands it over.
struct SystemValues {
    int nbar = 0;
    float elsys = 0.0f;
    float wfixsys = 0.0f;
    float sysind = 0.0f;
};

struct HandedOver {
    float aftrule = 0.0f;
    float pagewid = 0.0f;
    std::vector<SystemValues> systems;
};

// Walks the values of the hand-over file the first pass has just written:
// name, name length, ten leading values, the page line, the pages, and
// per system its first bar, its points per unit and its six values.
HandedOver handedOver() {
    std::vector<std::string> tokens;
    for (const std::string& record : handoverFile.records()) {
        std::istringstream in(record);
        std::string t;
        while (in >> t) tokens.push_back(t);
    }
    HandedOver h;
    std::size_t k = 2;
    h.aftrule = freeReal(tokens.at(k));
    k += 10;
    const int npages = freeInt(tokens.at(k));
    h.pagewid = freeReal(tokens.at(k + 1));
    const int nsyst = freeInt(tokens.at(k + 3));
    k += 4 + 3 * static_cast<std::size_t>(npages);
    for (int s = 1; s <= nsyst; ++s) {
        k += 2;  // first bar, points per unit
        SystemValues v;
        v.nbar = freeInt(tokens.at(k));
        v.elsys = freeReal(tokens.at(k + 1));
        v.wfixsys = freeReal(tokens.at(k + 2));
        v.sysind = freeReal(tokens.at(k + 3));
        h.systems.push_back(v);
        k += 6;
    }
    return h;
}

// P = (W - msizept x wfixsys - 0.4 n) / (n x aftrule + elsys): a system of
// plain notes and bar lines has no extra fixed width and uses no room.
float stretchOf(const HandedOver& h, const SystemValues& s, float headerIndent) {
    const float indent = &s == &h.systems.front() ? headerIndent : s.sysind;
    const float w = h.pagewid * (1.0f - indent);
    const float n = static_cast<float>(s.nbar);
    return (w - static_cast<float>(all.msizept) * s.wfixsys - 0.4f * n) / (n * h.aftrule + s.elsys);
}

// One first pass with the given counts (isfirst as given) and a dry second
// pass; the stretches recomputed from the hand-over values.
std::vector<float> measured(OptimiserRun& run, bool isfirst, StretchTable& stretch) {
    bool first = isfirst;
    std::vector<float> expected;
    EXPECT_EQ(stopStatus([&] {
                  zvka(run.jobnameq, run.lenjob, first, run.nsyst, run.nbarpsys, run.isoptim);
                  const HandedOver h = handedOver();
                  zvkb(false, stretch, run.ncalls, run.isoptim);
                  for (const SystemValues& s : h.systems) expected.push_back(stretchOf(h, s, 0.0f));
              }),
              -1);
    return expected;
}

TEST(LineBreakOptimiserPasses, StretchOfEachSystemFollowsItsHandedOverValues) {
    Harness h;
    h.load(elevenBars(h.dir().string()));
    OptimiserRun run;
    run.jobnameq = "song";
    run.lenjob = 4;
    StretchTable stretch;
    // The first pass's own division, then the accepted trial of the run.
    const std::vector<float> initial = measured(run, true, stretch);
    ASSERT_EQ(run.nsyst, 3);
    EXPECT_EQ(run.nbarpsys(1), 4);
    EXPECT_EQ(run.nbarpsys(2), 4);
    EXPECT_EQ(run.nbarpsys(3), 3);
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(stretch(s), initial[static_cast<std::size_t>(s - 1)]) << s;
    float avg = 0.0f;
    float dev = 0.0f;
    poestats(3, stretch, avg, dev);
    EXPECT_EQ(dev, 0.15372796f);

    run.nbarpsys(1) = 3;
    run.nbarpsys(3) = 4;
    const std::vector<float> trial = measured(run, false, stretch);
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(stretch(s), trial[static_cast<std::size_t>(s - 1)]) << s;
    poestats(3, stretch, avg, dev);
    EXPECT_EQ(dev, 0.104865715f);
    // System 3 was the most stretched and system 1 the least: the move of
    // one bar from 1 to 3 is the first trial of the search.
    EXPECT_GT(initial[2], initial[1]);
    EXPECT_LT(initial[0], initial[1]);
    EXPECT_EQ(run.ncalls, 2);
}

std::string readTex(const std::filesystem::path& dir) {
    std::ifstream in(dir / "song.tex");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Titles, options, a named include and literal TeX, over eleven bars.
std::string dressedScore(const std::string& dir) {
    return "% a dressed score\n"
           "1 1 4 4 4 4 0 0 1 3 20 0.0\nFlute\nt\n" +
           dir +
           "/\n"
           "Tt\nA Title\nTc\nA. Composer\n"
           "AR" + dir + "/inc.zvk\n"
           "c44 d e f | g4 f e d | c0 | c0 | c0 | c0 /\n"
           "c4 d e f | g4 f e d | e4 d c d | c0 | e2 g /\n";
}

TEST(LineBreakOptimiserPasses, FinalTexEqualsANormalRunOfTheSameDivision) {
    Harness h;
    {
        std::ofstream inc(h.dir() / "inc.zvk");
        inc << "Ae\n";
    }
    h.load(dressedScore(h.dir().string()));
    OptimiserRun run = optimisingRun(h);
    ASSERT_FALSE(::testing::Test::HasFailure());
    const std::string optimised = readTex(h.dir());
    ASSERT_FALSE(optimised.empty());
    EXPECT_NE(optimised.find("A Title"), std::string::npos);
    // The run moved a bar: the final division is not the first pass's.
    EXPECT_NE(h.console().find(" Initial bars/system:\n       4  4  3\n"), std::string::npos) << h.console();
    EXPECT_NE(h.console().find(" Final bars/system:\n       3  4  4\n"), std::string::npos) << h.console();
    EXPECT_NE(h.console().find(" Opening normal include file "), std::string::npos) << h.console();

    // A fresh process state: the first pass with the final counts and one
    // writing pass.
    resetAllRecords();
    h.clearOutput();
    h.load(dressedScore(h.dir().string()));
    std::filesystem::remove(h.dir() / "song.tex");
    bool notFirst = false;
    bool optim = false;  // a normal run's writing pass
    int nsyst = 0;
    SystemTable counts = run.nbarpsys;
    StretchTable stretch;
    int ncalls = 0;
    ASSERT_EQ(stopStatus([&] {
                  zvka(run.jobnameq, run.lenjob, notFirst, nsyst, counts, optim);
                  zvkb(true, stretch, ncalls, optim);
              }),
              -1)
        << h.console();
    EXPECT_EQ(readTex(h.dir()), optimised);
}

}  // namespace
}  // namespace zvk::test
