// The bar writer: its small texts, the extra-space requests, and whole runs over plain scores.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "barwriter/bar_call.hpp"
#include "barwriter/bar_text.hpp"
#include "barwriter/extra_space.hpp"
#include "common/records/bar_layout.hpp"
#include "common/records/bar_requests.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/spacing_function.hpp"
#include "driver/run_driver.hpp"
#include "pass1/pass1_driver.hpp"
#include "pass2/pass2_driver.hpp"
#include "support/harness.hpp"

namespace zvk::test {
namespace {

TEST(BarWriterText, SpacingFieldOfANoteGroup) {
    const struct {
        float x;
        const char* text;
    } cases[] = {
        {0.5f, "0.50"},  {0.07f, "0.07"}, {1.5f, "1.50"},   {12.34f, "12.3"},
        {0.995f, "1.00"},  // rounds to 100 hundredths in the "0." form
        {0.095f, "0.10"},  // rounds to 10 hundredths in the "0.0" form
        {0.996f, "1.00"},  {9.994f, "9.99"}, {9.996f, "10.0"}, {0.1f, "0.10"},
    };
    for (const auto& c : cases) EXPECT_EQ(pnotesField(c.x), c.text) << c.x;
}

TEST(BarWriterText, PnotesAppendedAfterTheLineSoFar) {
    std::string line = "x";
    appendPnotes(line, '\\', 0.5f);
    appendPnotes(line, '|', 12.34f);
    appendPnotes(line, '\\', 0.5f);  // a step met before
    EXPECT_EQ(line, "x\\pnotes{0.50}|pnotes{12.3}\\pnotes{0.50}");
}

TEST(BarWriterText, PnotesKeptFieldsMatchTheirSteps) {
    // Many steps share a kept slot: each must still give its own field.
    for (int round = 0; round < 2; ++round) {
        for (int i = 1; i <= 400; ++i) {
            const float x = 0.013f * static_cast<float>(i);
            std::string line;
            appendPnotes(line, '\\', x);
            EXPECT_EQ(line, "\\pnotes{" + pnotesField(x) + "}") << x;
        }
    }
}

TEST(BarWriterText, SegnoHeight) {
    EXPECT_EQ(segnoHeight(0), "0");
    EXPECT_EQ(segnoHeight(9), "9");
    EXPECT_EQ(segnoHeight(-5), "{-5}");
    EXPECT_EQ(segnoHeight(12), "{12}");
    EXPECT_EQ(segnoHeight(-12), "{-12}");
}

TEST(BarWriterText, CentredLiftedRest) {
    EXPECT_EQ(centredLiftedRest("\\liftpause3", '\\'), "\\liftpausc3");
    EXPECT_EQ(centredLiftedRest("\\liftPAuse{-2}", '\\'), "\\liftPAusc{-2}");
    EXPECT_EQ(centredLiftedRest("\\liftpausep2", '\\'), "\\liftpausep2");  // dotted: kept
    EXPECT_EQ(centredLiftedRest("\\pause", '\\'), "\\pause");
}

class ExtraSpace : public ::testing::Test {
protected:
    void SetUp() override {
        comas1.clear();
        comudsp = Comudsp{};
        comntot = Comntot{};
        comeskz2 = Comeskz2{};
    }
    Harness h;
};

TEST_F(ExtraSpace, ALargerRequestAtTheSameTimeReplacesTheLastAndBothCount) {
    float fix = 0.0f;
    float used = 0.0f;
    addask(8.0f, 5.0f, 1.0f, fix, used, 0.0f, 0);
    addask(8.0f, 7.0f, 2.0f, fix, used, 0.0f, 0);
    ASSERT_EQ(comas1.nbarreq, 1);
    EXPECT_FLOAT_EQ(comas1.reqwidth(1), 7.0f);
    EXPECT_FLOAT_EQ(comas1.reqroom(1), 2.0f);
    EXPECT_FLOAT_EQ(fix, 12.0f);
    EXPECT_FLOAT_EQ(used, 3.0f);
    // A smaller one at that time is not recorded at all.
    addask(8.0f, 6.0f, 4.0f, fix, used, 0.0f, 0);
    EXPECT_EQ(comas1.nbarreq, 1);
    EXPECT_FLOAT_EQ(fix, 12.0f);
    EXPECT_FLOAT_EQ(used, 3.0f);
    // A later time makes a new request.
    addask(16.0f, 3.0f, 1.0f, fix, used, 0.0f, 0);
    ASSERT_EQ(comas1.nbarreq, 2);
    EXPECT_FLOAT_EQ(comas1.reqtime(2), 16.0f);
}

TEST_F(ExtraSpace, UserSpaceJoinsARequestAtItsTimeOrMakesItsOwn) {
    comudsp.nusrsp = 2;
    comudsp.usrsp(1) = 4.0f;
    comudsp.tusrsp(1) = 72.0f;  // block time: bar offset 64 + 8
    comudsp.usrsp(2) = 2.5f;
    comudsp.tusrsp(2) = 80.0f;
    float fix = 1.0f;
    float used = 1.0f;
    addask(8.0f, 5.0f, 1.0f, fix, used, 0.0f, 0);
    addask(8.0f, 0.0f, 0.0f, fix, used, 64.0f, 1);
    ASSERT_EQ(comas1.nbarreq, 1);
    EXPECT_FLOAT_EQ(comas1.reqwidth(1), 9.0f);
    addask(16.0f, 0.0f, 0.0f, fix, used, 64.0f, 1);
    ASSERT_EQ(comas1.nbarreq, 2);
    EXPECT_FLOAT_EQ(comas1.reqwidth(2), 2.5f);
    EXPECT_FLOAT_EQ(comas1.reqroom(2), 0.0f);
    // User spaces leave the system's sums alone.
    EXPECT_FLOAT_EQ(fix, 6.0f);
    EXPECT_FLOAT_EQ(used, 2.0f);
}

TEST_F(ExtraSpace, AUserSpaceThatIsNotThereStops) {
    float fix = 0.0f;
    float used = 0.0f;
    EXPECT_EQ(stopStatus([&] { addask(8.0f, 0.0f, 0.0f, fix, used, 0.0f, 1); }), 1);
    EXPECT_EQ(h.console(), " You should note BEEE here in addask!\n");
}

TEST_F(ExtraSpace, RoomSinceThePreviousNoteWalksBackOverSegments) {
    Table<float, 1, kSpacingSegments, "segdur"> segdur;
    Table<float, 1, kBarListEntries, "tsegbeg"> tsegbeg;
    segdur(1) = 16.0f;
    tsegbeg(1) = 0.0f;
    segdur(2) = 8.0f;
    tsegbeg(2) = 32.0f;
    all.tpos(3) = 40.0f;
    all.lennote(1, 2) = 16;  // the previous note starts at 24
    float room = -1.0f;
    eskb4(3, 1, 3, 2, segdur, tsegbeg, 1.5f, -1, room);
    // One eighth step in segment 2 (32 to 40), then (32 - 24) / 16 rounds to
    // one quarter step in segment 1.
    EXPECT_FLOAT_EQ(room, feon(8.0f) + feon(16.0f));
    // At the bar's first note, and at a mid-bar repeat, the room after the bar line.
    eskb4(1, 1, 3, 2, segdur, tsegbeg, 1.5f, -1, room);
    EXPECT_FLOAT_EQ(room, 1.5f);
    eskb4(3, 1, 3, 2, segdur, tsegbeg, 1.5f, 40, room);
    EXPECT_FLOAT_EQ(room, 1.5f);
}

TEST_F(ExtraSpace, RoomWithNoSegmentEarlyEnoughStops) {
    Table<float, 1, kSpacingSegments, "segdur"> segdur;
    Table<float, 1, kBarListEntries, "tsegbeg"> tsegbeg;
    segdur(1) = 16.0f;
    tsegbeg(1) = 8.0f;
    all.tpos(2) = 16.0f;
    all.lennote(1, 1) = 16;  // starts at 0, before the only segment
    float room = 0.0f;
    EXPECT_EQ(stopStatus([&] { eskb4(2, 1, 2, 1, segdur, tsegbeg, 1.0f, -1, room); }), 1);
    EXPECT_EQ(h.console(), " Problem in eskb4.  Send files to Dr. Yav\n");
}

TEST_F(ExtraSpace, ARequestAtTheSegmentStartShiftsAllButTheFirstEntry) {
    // Entries: voice 1 and 2 at 0, voice 1 at 8, voice 2 at 16.
    comntot.nbarlist = 4;
    const int voice[] = {1, 2, 1, 2};
    const int note[] = {1, 1, 2, 2};
    const float time[] = {0.0f, 0.0f, 8.0f, 16.0f};
    for (int j = 1; j <= 4; ++j) {
        all.ivxpos(j) = voice[j - 1];
        all.ippos(j) = note[j - 1];
        all.tpos(j) = time[j - 1];
    }
    Table<int, 1, kBarListEntries, "ndxsegbeg"> ndxsegbeg;
    ndxsegbeg(1) = 1;
    ndxsegbeg(2) = 3;
    comas1.append(0.0f, 12.0f, 1.0f);  // delta 12 / 4 - 1 = 2
    adjusteskz(1, ndxsegbeg, 4.0f);
    EXPECT_FLOAT_EQ(comeskz2.eskzadj(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(comeskz2.eskzadj(2, 1), 2.0f);
    EXPECT_FLOAT_EQ(comeskz2.eskzadj(1, 2), 2.0f);
    EXPECT_FLOAT_EQ(comeskz2.eskzadj(2, 2), 2.0f);
    // In the next segment's call the request lies before it: applied once only.
    adjusteskz(2, ndxsegbeg, 4.0f);
    EXPECT_FLOAT_EQ(comeskz2.eskzadj(1, 2), 2.0f);
}

// A whole run of the program in the harness directory.
class WholeRun : public ::testing::Test {
protected:
    int run(const std::string& score, const std::vector<std::string>& args = {"song"}) {
        {
            std::ofstream out(h.dir() / "song.zvk");
            out << score;
        }
        const auto here = std::filesystem::current_path();
        std::filesystem::current_path(h.dir());
        const int status = runMain(args);
        std::filesystem::current_path(here);
        return status;
    }
    std::string tex() const {
        std::ifstream in(h.dir() / "song.tex");
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    Harness h;
};

const std::string kOneStaff = "1 1 4 4 4 4 0 0 1 1 20 0\nPiano\nt\n./\n";

TEST_F(WholeRun, SpaceAfterTheLastNoteOfTheBar) {
    // A quarter with its stem up ends the bar's quarter segment: wbarend.
    ASSERT_EQ(run(kOneStaff + "c4 d e f /\n"), 0) << h.console();
    EXPECT_FLOAT_EQ(comnsp.spafter(1), 0.5f);
    EXPECT_EQ(comnsp.iendsp, 1);
    EXPECT_EQ(comnsp.nvmxprev(1), 1);
    EXPECT_EQ(comnsp.ivmxprev(1, 1), 1);
    // A stem down wants nothing; nor does a whole note.
    ASSERT_EQ(run(kOneStaff + "c4 d e c45 /\n"), 0) << h.console();
    EXPECT_FLOAT_EQ(comnsp.spafter(1), 0.0f);
    EXPECT_EQ(comnsp.iendsp, 0);
    ASSERT_EQ(run(kOneStaff + "c0 /\n"), 0) << h.console();
    EXPECT_FLOAT_EQ(comnsp.spafter(1), 0.0f);
    // A dotted half after a quarter: its own segment, so no flag room asked.
    ASSERT_EQ(run(kOneStaff + "c4 d2d /\n"), 0) << h.console();
    EXPECT_FLOAT_EQ(comnsp.spafter(1), 0.7f);
    EXPECT_FLOAT_EQ(comnsp.durlast(1), 48.0f);  // the block's last bar: the dotted half's spacing duration
}

TEST_F(WholeRun, DryPassThenTheWritingPassGivesTheSameTexAndState) {
    // Two lines place their rests, a dot asks for room, a clef changes
    // inside a bar, a second system follows.
    const std::string score = "1 1 4 4 4 4 0 0 1 2 20 0\nPiano\nt\n./\nAK c4 r4 r2 //\nr4 g r2 /\n"
                              "c2d Cb e4 /\nc4 d e f /\nc0 /\n";
    ASSERT_EQ(run(score), 0) << h.console();
    const std::string once = tex();
    ASSERT_NE(once.find("\\lower15\\internote\\qp"), std::string::npos) << once;
    std::filesystem::remove(h.dir() / "song.tex");

    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(h.dir());
    h.load(score);
    SystemTable nbarpsys;
    nbarpsys(1) = 0;
    bool isfirst = true;
    int nsys = 0;
    bool optim = false;
    StretchTable dry;
    StretchTable wet;
    int ncalls = 0;
    const int status = stopStatus([&] {
        zvka("song", 4, isfirst, nsys, nbarpsys, optim);
        zvkb(false, dry, ncalls, true);
        EXPECT_FALSE(std::filesystem::exists(h.dir() / "song.tex"));
        zvka("song", 4, isfirst, nsys, nbarpsys, optim);
        zvkb(true, wet, ncalls, false);
    });
    std::filesystem::current_path(here);
    ASSERT_EQ(status, -1) << h.console();
    EXPECT_EQ(tex(), once);
    EXPECT_FLOAT_EQ(dry(1), wet(1));
    EXPECT_FLOAT_EQ(dry(2), wet(2));
}

TEST_F(WholeRun, MultibarRestLine) {
    ASSERT_EQ(run("2 2 4 4 4 4 0 0 1 1 20 0\nA\nB\ntt\n./\nc0 | rm3 /\nc0 | rm3 /\n"), 0) << h.console();
    EXPECT_NE(tex().find("\\def\\atnextbar{\\znotes\\mbrest300&\\mbrest300\\en}%\n\\advance\\barno2%\n"),
              std::string::npos)
        << tex();
    EXPECT_NE(h.console().find("Multibar rest, bars   2-   4"), std::string::npos) << h.console();
}

TEST_F(WholeRun, MidBarLeftRepeatLines) {
    ASSERT_EQ(run(kOneStaff + "c4 d Rl e f /\n"), 0) << h.console();
    EXPECT_NE(tex().find("\\pnotes{2.83}\\qu c\\qu d\\en%\n\\advance\\barno-1%\n\\leftrepeat\n\\pnotes{2.83}\\qu e\\qu f"
                         "\\en%\n"),
              std::string::npos)
        << tex();
}

TEST_F(WholeRun, AWideSpacingFieldKeepsItsClosingBrace) {
    // A full-bar rest in a bar of 9999 whole notes spaces its segment by
    // more than 99.95: a five-character field, and the brace still follows.
    ASSERT_EQ(run("1 1 9999 1 4 4 0 0 1 1 20 0\nPiano\nt\n./\nrp /\n"), 0) << h.console();
    const std::string t = tex();
    const std::size_t at = t.find("\\pnotes{");
    ASSERT_NE(at, std::string::npos) << t;
    const std::size_t close = t.find_first_not_of("0123456789.", at + 8);
    ASSERT_NE(close, std::string::npos) << t;
    EXPECT_EQ(close - (at + 8), 5U) << t;
    EXPECT_EQ(t.substr(close, 4), "}\\en") << t;
}

TEST_F(WholeRun, UnexpectedMidBarFinalDoubleBarStops) {
    EXPECT_EQ(run(kOneStaff + "c4 d RD e f /\n"), 1);
    EXPECT_NE(h.console().find(" Unexpected mid-bar repeat command R*\n"), std::string::npos) << h.console();
}

}  // namespace
}  // namespace zvk::test
