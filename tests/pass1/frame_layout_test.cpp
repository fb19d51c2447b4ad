// What forced line, page and movement breaks and key changes do to the
// layout that a whole first pass hands over.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/records/constant_tables.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/scratch_units.hpp"
#include "pass1/pass1_driver.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

std::vector<std::string> fields(const std::string& record) {
    std::istringstream in(record);
    std::vector<std::string> out;
    for (std::string f; in >> f;) out.push_back(f);
    return out;
}

// The hand-over records after the leading ones: pages, then three records
// per system.
struct HandOver {
    int npages = 0;
    int nsyst = 0;
    std::vector<std::vector<std::string>> pages;
    std::vector<int> firstBar;
    std::vector<std::vector<std::string>> system;  // bars, elastic length, fixed width, indentation, ...
};

HandOver readHandOver() {
    const std::vector<std::string> rec = handoverFile.records();
    HandOver h;
    const std::vector<std::string> piece = fields(rec.at(4));
    h.npages = std::stoi(piece.at(0));
    h.nsyst = std::stoi(piece.at(3));
    std::size_t r = 5;
    for (int p = 1; p <= h.npages; ++p) h.pages.push_back(fields(rec.at(r++)));
    for (int s = 1; s <= h.nsyst; ++s) {
        h.firstBar.push_back(std::stoi(rec.at(r)));
        h.system.push_back(fields(rec.at(r + 2)));
        r += 3;
    }
    EXPECT_EQ(r, rec.size());
    return h;
}

int runFirstPass(test::Harness& h, const std::string& input) {
    h.load(input);
    bool isfirst = true;
    int nsysout = 0;
    SystemTable nbarpsys;
    bool isoptim = false;
    return test::stopStatus([&] { zvka("song", 4, isfirst, nsysout, nbarpsys, isoptim); });
}

// Eight bars of whole notes, four systems on two pages. Without breaks the
// systems would start at bars 1, 3, 5 and 7 and hold two systems a page.
TEST(FrameLayout, BreaksAndKeyChangeShapeTheSystems) {
    test::Harness h;
    ASSERT_EQ(runFirstPass(h, "1 1 4 4 4 4 0 0 2 4 20 0\nPiano\nt\n./\n"
                              "c0 | c0 | c0 /\n"
                              "L2Mi.2 K+0+2 c0 /\n"
                              "c0 | c0 | c0 /\n"
                              "L4P2 c0 /\n"),
              -1)
        << h.console();
    const HandOver ho = readHandOver();
    ASSERT_EQ(ho.npages, 2);
    ASSERT_EQ(ho.nsyst, 4);
    EXPECT_EQ(ho.pages.at(0).at(0), "3");  // the page break starts page 2 at system 4
    EXPECT_EQ(ho.pages.at(1).at(0), "1");
    EXPECT_EQ(ho.firstBar, (std::vector<int>{1, 4, 6, 8}));
    const std::vector<std::string> bars = {"3", "2", "2", "1"};
    // Fixed widths: clef 0.8 + 2/20; system 1 adds the meter 0.72 and the
    // change to two sharps at its end (2 x 0.28); later systems carry the
    // two sharps; the last system adds 4.5/20.
    const std::vector<std::string> wfix = {"2.180E+00", "1.460E+00", "1.460E+00", "1.685E+00"};
    const std::vector<std::string> indent = {"0.000E+00", "2.000E-01", "0.000E+00", "0.000E+00"};
    for (int s = 0; s < 4; ++s) {
        ASSERT_EQ(ho.system.at(s).size(), 6u);
        EXPECT_EQ(ho.system.at(s).at(0), bars.at(s)) << "system " << s + 1;
        EXPECT_EQ(ho.system.at(s).at(2), wfix.at(s)) << "system " << s + 1;
        EXPECT_EQ(ho.system.at(s).at(3), indent.at(s)) << "system " << s + 1;
    }
    EXPECT_EQ(comkeys.nkeys1, 2);
    EXPECT_EQ(comkeys.ibarkey1(2), 3);
}

TEST(FrameLayout, WithoutBreaksTheSystemsShareTheBars) {
    test::Harness h;
    ASSERT_EQ(runFirstPass(h, "1 1 4 4 4 4 0 0 2 4 20 0\nPiano\nt\n./\n"
                              "c0 | c0 | c0 /\nc0 /\nc0 | c0 | c0 /\nc0 /\n"),
              -1)
        << h.console();
    const HandOver ho = readHandOver();
    EXPECT_EQ(ho.pages.at(0).at(0), "2");
    EXPECT_EQ(ho.pages.at(1).at(0), "2");
    EXPECT_EQ(ho.firstBar, (std::vector<int>{1, 3, 5, 7}));
    EXPECT_EQ(ho.system.at(0).at(2), "1.620E+00");
    EXPECT_EQ(ho.system.at(1).at(2), "9.000E-01");
    EXPECT_EQ(ho.system.at(1).at(3), "0.000E+00");
}

// The movement keeps one of the two staves: the page's staff gaps count one
// gap for system 1 and none for system 2.
//   htpage 148; glue units 2 - 1 + 0.75 = 1.75; staff gaps 1;
//   htavail 148 - 4 x 3 - 4 - 1.6 (treble clef on top) = 130.4;
//   glue unit (130.4 - 2.714) / (1.071 + 1.75) = 45.263;
//   staff gap 1.071 x 45.263 + 2.714 = 51.191.
TEST(FrameLayout, NewInstrumentListChangesTheStaffGaps) {
    test::Harness h;
    ASSERT_EQ(runFirstPass(h, "2 2 4 4 4 4 0 0 1 2 20 0\nViolin\nCello\ntb\n./\n"
                              "c0 /\nc0 /\n"
                              "L2Mn11t c0 /\n"),
              -1)
        << h.console();
    EXPECT_EQ(a1ll.nv1, 1);
    EXPECT_EQ(compage.nvm1lbrk(0), 1);
    EXPECT_EQ(compage.nvm1lbrk(1), 0);
    const HandOver ho = readHandOver();
    ASSERT_EQ(ho.pages.size(), 1u);
    ASSERT_EQ(ho.pages.at(0).size(), 3u);
    EXPECT_EQ(ho.pages.at(0).at(0), "2");
    EXPECT_NEAR(std::stof(ho.pages.at(0).at(1)), 0.5f * 45.2627f, 1e-3f);
    EXPECT_NEAR(std::stof(ho.pages.at(0).at(2)), 51.1911f + 4.0f, 1e-3f);
    EXPECT_EQ(ho.firstBar, (std::vector<int>{1, 2}));
}

// A second run of the pass, as the line-break optimiser makes it, finds the
// same tables.
TEST(FrameLayout, RepeatedPassRebuildsTheTables) {
    test::Harness h;
    const std::string input = "1 1 4 4 4 4 0 0 1 2 20 0.1\nPiano\nt\n./\n"
                              "K-1+1 c0 | c0 Rz /\nL2Mi.3 K+0-2 c0 | c0 /\n";
    ASSERT_EQ(runFirstPass(h, input), -1) << h.console();
    const std::vector<std::string> first = handoverFile.records();
    bool isfirst = false;
    int nsysout = 0;
    SystemTable nbarpsys;
    nbarpsys(1) = 2;
    nbarpsys(2) = 2;
    bool isoptim = true;
    ASSERT_EQ(test::stopStatus([&] { zvka("song", 4, isfirst, nsysout, nbarpsys, isoptim); }), -1) << h.console();
    EXPECT_EQ(handoverFile.records(), first);
    EXPECT_EQ(comkeys.nkeys1, 2);
    EXPECT_EQ(comkeys.keysig1(2), -1);  // transposed by the change to one sharp
    EXPECT_EQ(compage.nmovbrk, 1);
    EXPECT_FLOAT_EQ(compage.indmov(1), 0.3f);
}

}  // namespace
}  // namespace zvk
