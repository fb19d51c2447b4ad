// Dividing bars into systems and pages: counts, page spacing, fixed widths, forced breaks and refusals.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/records/constant_tables.hpp"
#include "common/records/pass1_layout.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/scratch_units.hpp"
#include "pass1/pass1_driver.hpp"
#include "pass1/piece_layout.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// A piece of measured bars, each one segment of four quarters; the elastic
// lengths the division works on are given per bar.
struct Piece {
    Pass1Piece piece;
    SystemTable nbarpsys;

    // Bars are added on top of the current ibarcnt, and the segment index of the first bar is read
    // rather than set. The shared records must therefore be in their starting state, which is why
    // each test creates its Harness before its Piece.
    Piece(int nv1, int npages, int nsyst, const std::vector<float>& elbars) {
        commus.musicsize = 20;
        c1ommvl.aftrule1 = 1.0f;
        c1omnotes.hdwidth1 = 6.0f;
        a1ll.nv1 = nv1;
        compage.npages = npages;
        compage.nsyst = nsyst;
        compage.nvm1lbrk(0) = nv1 - 1;
        for (float el : elbars) {
            const int b = ++c1omnotes.ibarcnt;
            const int i = c1omnotes.segfirst1(b);
            // Four steps of 16 units make a 64-unit bar. These segments stay the same whatever
            // elbars holds, so a test can steer the division into systems without changing the
            // notes.
            c1omnotes.segunit1(i) = 4;
            c1omnotes.segtint1(i) = 16.0f;
            c1omnotes.segsqz1(i) = 1.0f;
            c1omnotes.segfirst1(b + 1) = i + 1;
            linecom.tminbar1(b) = 16.0f;
            piece.elbars(b) = el;
        }
    }
    // With isfirst false the counts already in nbarpsys are used instead of being worked out, so
    // the caller must fill them first.
    void lay(bool isfirst = true) { layoutPiece("song", 4, isfirst, nbarpsys, piece); }
};

// Splitting at blanks lets the tests compare values without depending on the column widths of the
// records.
std::vector<std::string> tokens(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string t;
    while (in >> t) out.push_back(t);
    return out;
}

// The hand-over file cut into its records.
struct Handover {
    std::vector<std::string> pages;                 // recpage lines
    std::vector<int> firstbars;                     // recsysbar values
    std::vector<std::vector<float>> systems;        // recsystem: ptperel1, then the six values of line 2
    std::vector<std::string> piece;                 // recpiece values

    // Records 0 to 3 are the head and record 4 holds the piece values, the first of which is the
    // page count. One line per page follows from record 5, then three lines per system. Build this
    // only after a successful lay(), since it reads whatever the hand-over file holds at that
    // moment; at() throws if a record is missing.
    Handover() {
        const auto& r = handoverFile.records();
        piece = tokens(r.at(4));
        const int npages = std::stoi(piece.at(0));
        for (int p = 0; p < npages; ++p) pages.push_back(r.at(static_cast<std::size_t>(5 + p)));
        for (std::size_t i = static_cast<std::size_t>(5 + npages); i < r.size(); i += 3) {
            firstbars.push_back(std::stoi(r.at(i)));
            // Index 0 is ptperel1, so the values of the second line are shifted by one: index 1 is
            // the bar count, 3 the fixed width in units of the music size and 4 the indentation.
            std::vector<float> v{std::stof(r.at(i + 1))};
            for (const auto& t : tokens(r.at(i + 2))) v.push_back(std::stof(t));
            systems.push_back(v);
        }
    }
    std::vector<int> barCounts() const {
        std::vector<int> n;
        for (const auto& s : systems) n.push_back(static_cast<int>(s.at(1)));
        return n;
    }
};

// With npages 0, nsyst means bars per system. The layout replaces both fields with the real
// counts, which is what the first two checks read.
TEST(PieceLayout, AutomaticCountFromBarsPerSystemAndStaves) {
    test::Harness h;
    Piece p(2, 0, 4, std::vector<float>(10, 12.0f));
    p.lay();
    EXPECT_EQ(compage.nsyst, 3);  // (10 - 1) / 4 + 1
    EXPECT_EQ(compage.npages, 1);  // 7 systems per page for two staves
    const Handover ho;
    ASSERT_EQ(ho.piece.size(), 4u);
    EXPECT_EQ(ho.piece[0], "1");
    EXPECT_EQ(std::stof(ho.piece[1]), 524.0f);
    EXPECT_EQ(std::stof(ho.piece[2]), 740.0f);
    EXPECT_EQ(ho.piece[3], "3");
    EXPECT_EQ(tokens(ho.pages.at(0)).at(0), "3");
    // Target 40: 36 is nearer than 48; then target 42: 36 ties 48.
    EXPECT_EQ(ho.barCounts(), (std::vector<int>{3, 3, 4}));
}

// Each pair is a number of staves and the systems that fit on a page. The 24 systems then need 23
// / spp + 1 pages in integer division: 2 pages for 12 per page, 4 for 7 and 24 for 1.
TEST(PieceLayout, AutomaticSystemsPerPageFollowTheStaves) {
    const std::vector<std::pair<int, int>> staffPages{{1, 12}, {2, 7}, {3, 5}, {4, 3}, {5, 2}, {7, 2}, {8, 1}};
    for (const auto& [nv1, spp] : staffPages) {
        test::Harness h;
        // One bar per system, 24 systems.
        Piece p(nv1, 0, 1, std::vector<float>(24, 12.0f));
        p.lay();
        EXPECT_EQ(compage.nsyst, 24) << nv1 << " staves";
        EXPECT_EQ(tokens(handoverFile.records().at(4)).at(0), std::to_string((24 - 1) / spp + 1)) << nv1 << " staves";
    }
}

// In automatic mode nsyst is the divisor of the system count, so 0 has to be refused before that
// division.
TEST(PieceLayout, AutomaticModeNeedsBarsPerSystem) {
    test::Harness h;
    Piece p(1, 0, 0, std::vector<float>(3, 12.0f));
    EXPECT_EQ(test::stopStatus([&] { p.lay(); }), 1);
    EXPECT_EQ(h.console(), " When npages=0, must set nsyst=bars/syst, not 0\n");
}

TEST(PieceLayout, MoreSystemsThanBars) {
    test::Harness h;
    Piece p(1, 1, 5, std::vector<float>(3, 12.0f));
    EXPECT_EQ(test::stopStatus([&] { p.lay(); }), 1);
    // The console text begins with an extra line end that the log does not get.
    EXPECT_EQ(h.console(), "\n nsyst,ibarcnt:    5    3\n There are more systems than bars.\n");
    EXPECT_EQ(h.log(), " nsyst,ibarcnt:    5    3\n There are more systems than bars.\n");
}

// Five systems on two pages give 5 / 2 = 2 per page, and the one left over goes to the last page.
// The bars come out even because 120 / 5 = 24 is exactly two bars of 12.
TEST(PieceLayout, ShorterPagesComeFirst) {
    test::Harness h;
    Piece p(1, 2, 5, std::vector<float>(10, 12.0f));
    p.lay();
    const Handover ho;
    ASSERT_EQ(ho.pages.size(), 2u);
    EXPECT_EQ(tokens(ho.pages[0]).at(0), "2");
    EXPECT_EQ(tokens(ho.pages[1]).at(0), "3");
    EXPECT_EQ(compage.nsyst, 5);
    EXPECT_EQ(ho.barCounts(), (std::vector<int>{2, 2, 2, 2, 2}));
}

// pgtopsp and pgstafd are the second and third values of the page record. The first is half the
// glue, and the second is 2.714 + 1.071 x glue + 4. In the plain case the glue is 2 x 15.746660 =
// 31.49332, which gives 33.729 + 6.714 = 40.443.
struct PageCase {
    const char* name;
    int ititlines;
    bool hdrgiven;
    bool lclefgap;
    int lfigon1;
    float stafac1;
    float pgtopsp;
    float pgstafd;
};

class PageSpacing : public ::testing::TestWithParam<PageCase> {};

// Two two-staff systems on one page of 740 points, music size 20.
TEST_P(PageSpacing, GlueAndStaffGapShareTheHeight) {
    test::Harness h;
    const PageCase& c = GetParam();
    Piece p(2, 1, 2, std::vector<float>(4, 12.0f));
    c1omget.ititlines = c.ititlines;
    c1omget.hdrgiven = c.hdrgiven;
    p.piece.lclefgap = c.lclefgap;
    p.piece.lfigon1 = c.lfigon1;
    compage.stafac1 = c.stafac1;
    p.lay();
    const Handover ho;
    const auto v = tokens(ho.pages.at(0));
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], "2");
    EXPECT_NEAR(std::stof(v[1]), c.pgtopsp, 2e-4f);
    EXPECT_NEAR(std::stof(v[2]), c.pgstafd, 2e-4f);
    // These three settings belong to the first page only. They are put back once used, with -1
    // standing for no separate first-page factor, so that they cannot affect a later page.
    EXPECT_EQ(c1omget.ititlines, 0);
    EXPECT_FALSE(c1omget.hdrgiven);
    EXPECT_EQ(compage.stafac1, -1.0f);
}

// Whatever takes up height leaves less glue, so both values drop together. The header line matters
// only without a title: headerlinewithtitle equals titleonly. The first-page factor scales the
// staff distance alone, 40.443345 x 1.5 = 60.665018.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageSpacing,
    ::testing::Values(PageCase{"plain", 0, false, false, 0, -1.0f, 15.746660f, 40.443345f},
                      PageCase{"titleonly", 2, false, false, 0, -1.0f, 12.614237f, 33.733696f},
                      PageCase{"instrumentsonly", 1, false, false, 0, -1.0f, 12.806053f, 34.144565f},
                      PageCase{"alltitles", 7, false, false, 0, -1.0f, 11.607931f, 31.578189f},
                      PageCase{"headerline", 0, true, false, 0, -1.0f, 15.104317f, 39.067446f},
                      PageCase{"headerlinewithtitle", 2, true, false, 0, -1.0f, 12.614237f, 33.733696f},
                      PageCase{"clefgap", 0, false, true, 0, -1.0f, 15.541110f, 40.003058f},
                      PageCase{"figures", 0, false, false, 1, -1.0f, 14.282117f, 37.306295f},
                      PageCase{"firstpagefactor", 0, false, false, 0, 1.5f, 15.746660f, 60.665018f}),
    [](const auto& info) { return std::string(info.param.name); });

// Each page holds two systems, as in the table above, so the expected distances are the titleonly
// and plain values. With no first-page factor set, stafac scales both pages.
TEST(PieceLayout, TitlesCountOnTheFirstPageOnly) {
    test::Harness h;
    Piece p(2, 2, 4, std::vector<float>(4, 12.0f));
    c1omget.ititlines = 2;
    compage.stafac = 1.2f;
    p.lay();
    const Handover ho;
    EXPECT_NEAR(std::stof(tokens(ho.pages[0]).at(2)), 33.733696f * 1.2f, 3e-4f);
    EXPECT_NEAR(std::stof(tokens(ho.pages[1]).at(2)), 40.443345f * 1.2f, 3e-4f);
}

struct DivisionCase {
    const char* name;
    std::vector<float> elbars;
    int nsyst;
    std::vector<int> counts;
};

class Division : public ::testing::TestWithParam<DivisionCase> {};

// The target is the remaining elastic length divided by the remaining systems, worked out afresh
// for each system. Bars are added while that brings the sum nearer to the target.
TEST_P(Division, GreedyTowardsTheTarget) {
    test::Harness h;
    const DivisionCase& c = GetParam();
    Piece p(1, 1, c.nsyst, c.elbars);
    p.lay();
    EXPECT_EQ(Handover().barCounts(), c.counts);
    // The counts must also come back in nbarpsys, which is indexed from 1, because a later pass
    // lays out from that table.
    for (std::size_t s = 0; s < c.counts.size(); ++s) EXPECT_EQ(p.nbarpsys(static_cast<int>(s) + 1), c.counts[s]);
}

// In keepsabarforeachsystem the target is 103 / 3, about 34, and three bars would still only sum
// to 3. The first system stops at two bars all the same, since bars 3 and 4 are needed for systems
// 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, Division,
    ::testing::Values(DivisionCase{"even", {10, 10, 10, 10, 10, 10}, 3, {2, 2, 2}},
                      // 3 then 3 + 2 are both 1 from the target 4: the tie starts a new system.
                      DivisionCase{"tiekeepsshorter", {3, 2, 3}, 2, {1, 2}},
                      // The third system keeps a bar of its own.
                      DivisionCase{"keepsabarforeachsystem", {1, 1, 1, 100}, 3, {2, 1, 1}},
                      DivisionCase{"onesystem", {5, 7, 9}, 1, {3}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without the break the target would be 60 / 3 = 20 and the counts 2, 2, 2. The break makes bar 6
// the first bar of system 3, so bars 1 to 5 are shared between two systems on their own.
TEST(PieceLayout, ForcedLineBreakDividesGroupsSeparately) {
    test::Harness h;
    Piece p(1, 1, 3, std::vector<float>(6, 10.0f));
    compage.nlinebrk = 1;
    compage.ibarlbrk(1) = 6;
    compage.isyslbrk(1) = 3;
    p.lay();
    const Handover ho;
    // Bars 1 to 5 in systems 1 and 2 (target 25: 20 and 30 tie), bar 6 alone.
    EXPECT_EQ(ho.firstbars, (std::vector<int>{1, 3, 6}));
    EXPECT_EQ(ho.barCounts(), (std::vector<int>{2, 3, 1}));
}

// Four equal bars would divide as 2 and 2. The uneven 1 and 3 show that the given counts are kept
// and not worked out again.
TEST(PieceLayout, OptimiserCountsAreLaidOutUnchanged) {
    test::Harness h;
    Piece p(1, 1, 2, std::vector<float>(4, 10.0f));
    p.nbarpsys(1) = 1;
    p.nbarpsys(2) = 3;
    p.lay(false);
    const Handover ho;
    EXPECT_EQ(ho.firstbars, (std::vector<int>{1, 2}));
    EXPECT_EQ(ho.barCounts(), (std::vector<int>{1, 3}));
}

// Each bar length of 12.313708 is 11.313708 of notes plus 1 for aftrule1. Two bars thus give the 2
// + 22.627417 = 24.627417 elastic units used as the divisor below.
TEST(PieceLayout, MovementIndentsItsFirstSystem) {
    test::Harness h;
    Piece p(1, 1, 2, std::vector<float>(4, 12.313708f));
    c1omget.sysindent1 = 0.2f;
    compage.nlinebrk = 1;
    compage.ibarlbrk(1) = 3;
    compage.isyslbrk(1) = 2;
    compage.nmovbrk = 1;
    // The movement begins at system 2, which must also be the start of a forced line break, here
    // at bar 3.
    compage.isysmov(1) = 2;
    compage.indmov(1) = 0.1f;
    p.lay();
    const Handover ho;
    ASSERT_EQ(ho.systems.size(), 2u);
    EXPECT_FLOAT_EQ(ho.systems[0][4], 0.0f);  // the header's indentation is not written
    EXPECT_FLOAT_EQ(ho.systems[1][4], 0.1f);
    // Widths: system 1 has 524 x 0.8 less a clef, a time signature and
    // 2 / 20; system 2 has 524 x 0.9 less a clef, 2 / 20 and the end 4.5 / 20.
    EXPECT_FLOAT_EQ(ho.systems[0][3], 1.62f);
    // This is 0.8 for the clef, 0.1 and 0.225. The 0.72 of the time signature is absent because
    // only system 1 shows it.
    EXPECT_FLOAT_EQ(ho.systems[1][3], 1.125f);
    // The header indentation still narrows the line even though it is written as 0: 386 points
    // over 24.627417 units give about 15.67 points per unit.
    EXPECT_NEAR(ho.systems[0][0], (419.2f - 32.4f - 0.8f) / 24.627417f, 1e-4f);
    EXPECT_NEAR(ho.systems[1][0], (471.6f - 22.5f - 0.8f) / 24.627417f, 1e-4f);
}

// The fixed widths are in units of the music size. elkeys is the elastic length that key changes
// add to or take from a system, and it is checked only through its effect on ptperel1.
struct WidthCase {
    const char* name;
    std::function<void(Piece&)> setup;
    std::vector<float> wfixsys;  // per system
    std::vector<float> elkeys;   // per system
};

class FixedWidth : public ::testing::TestWithParam<WidthCase> {};

// Four bars of four quarters in two systems of two bars, music size 20.
TEST_P(FixedWidth, KeysMetersAndShifts) {
    test::Harness h;
    const WidthCase& c = GetParam();
    Piece p(1, 1, 2, std::vector<float>(4, 12.313708f));
    // The piece starts in two sharps. setup runs after this and before the layout, so a case can
    // add changes on top of this key.
    comkeys.ikeyini = 2;
    comkeys.keysig1(1) = 2;
    c.setup(p);
    p.lay();
    const Handover ho;
    ASSERT_EQ(ho.barCounts(), (std::vector<int>{2, 2}));
    for (std::size_t s = 0; s < 2; ++s) {
        const float wfix = ho.systems[s][3];
        EXPECT_NEAR(wfix, c.wfixsys[s], 1e-3f) << "system " << s + 1;
        const float linewidth = 524.0f;
        const float wdisp = linewidth - 20.0f * wfix - 0.8f;
        // Plain spacing: ptperel1 = wdisp / (2 bar lines + elsys + elkeys).
        EXPECT_NEAR(ho.systems[s][0], wdisp / (2.0f + 22.627417f + c.elkeys[s]), 2e-3f) << "system " << s + 1;
    }
}

// Each sharp, flat or natural takes 0.28. The two sharps cost 0.56 at the start of a system, and
// the change to three flats costs 1.4 for two naturals and three flats. To this come 0.9 for the
// clef and its gap, 0.72 for a time signature and 0.225 at the end of the piece.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedWidth,
    ::testing::Values(
        WidthCase{"nochange", [](Piece&) {}, {0.56f + 0.9f + 0.72f, 0.56f + 0.9f + 0.225f}, {0.0f, 0.0f}},
        // 2 sharps to 3 flats at the bar line after bar 3, inside system 2.
        WidthCase{"changeinside",
                  [](Piece&) {
                      comkeys.nkeys1 = 2;
                      comkeys.keysig1(2) = -3;
                      comkeys.ibarkey1(2) = 3;
                  },
                  {2.18f, 0.56f + 0.9f + 1.4f + 0.225f},
                  {0.0f, -0.5f}},
        WidthCase{"changeinsideabar",
                  [](Piece&) {
                      comkeys.nkeys1 = 2;
                      comkeys.keysig1(2) = -3;
                      comkeys.ibarkey1(2) = 3;
                      // Marking the change as lying inside the bar leaves the fixed width as it
                      // was but turns the elastic share from -0.5 to 0.5.
                      comkeys.keymidbar1(2) = 1;
                  },
                  {2.18f, 0.56f + 0.9f + 1.4f + 0.225f},
                  {0.0f, 0.5f}},
        // After bar 2, the last bar of system 1: counted there; system 2
        // starts in the new key.
        WidthCase{"changeatsystemend",
                  [](Piece&) {
                      comkeys.nkeys1 = 2;
                      comkeys.keysig1(2) = -3;
                      comkeys.ibarkey1(2) = 2;
                  },
                  {2.18f + 1.4f, 0.84f + 0.9f + 0.225f},
                  {0.5f, 0.0f}},
        WidthCase{"meterchangeandshift",
                  [](Piece& p) {
                      // Bar 3 opens system 2, so the new meter adds its 0.72 there. The shift of
                      // 10 points in bar 4 adds 10 / 20 = 0.5 to the same system.
                      p.piece.mtrbar(3) = 1;
                      c1omnotes.shftbar1(4) = 10.0f;
                  },
                  {2.18f, 0.56f + 0.9f + 0.225f + 0.72f + 0.5f},
                  {0.0f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

// breaks fills the shared break tables and takes no Piece. It has to run after the Piece is built
// and before the layout.
struct RefusalCase {
    const char* name;
    int npages;
    int nsyst;
    int nbars;
    std::function<void()> breaks;
    const char* message;  // the console text
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, StopsWithAClearMessage) {
    test::Harness h;
    const RefusalCase& c = GetParam();
    Piece p(1, c.npages, c.nsyst, std::vector<float>(static_cast<std::size_t>(c.nbars), 12.0f));
    c.breaks();
    // The old record stands in for the output of an earlier pass. Starting a new hand-over would
    // discard it, so finding it intact proves that the checks come before any writing.
    handoverFile.open();
    handoverFile.write("earlier pass");
    EXPECT_EQ(test::stopStatus([&] { p.lay(); }), 1);
    EXPECT_EQ(h.console(), std::string(" ") + c.message + "\n");
    EXPECT_EQ(handoverFile.records(), std::vector<std::string>{"earlier pass"});  // no hand-over was begun
}

// Makes bar ibar the first of system isys. The tables count from 1, and nothing is checked here,
// so cases can store breaks that the layout must refuse.
void lineBreak(int ibar, int isys) {
    const int k = ++compage.nlinebrk;
    compage.ibarlbrk(k) = ibar;
    compage.isyslbrk(k) = isys;
}

// Makes system isys the first of page ipage. The cases below pair each page break with a line
// break at the same system.
void pageBreak(int ipage, int isys) {
    const int j = ++compage.npagebrk;
    compage.ipagpbrk(j) = ipage;
    compage.isyspbrk(j) = isys;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(
        RefusalCase{"tooManySystems", 1, 128, 130, [] {}, "Too many systems: 128, at most 127 can be laid out."},
        RefusalCase{"noBars", 0, 1, 0, [] {}, "There are no bars to lay out."},
        RefusalCase{"tooManyPages", 41, 41, 41, [] {}, "Too many pages: 41, at most 40 can be laid out."},
        RefusalCase{"lineBreakAtSystemOne", 1, 3, 6, [] { lineBreak(2, 1); },
                    "Forced line break at system 1: line breaks must start systems after system 1, in increasing "
                    "order."},
        RefusalCase{"lineBreakInBarOne", 1, 3, 6, [] { lineBreak(1, 2); },
                    "Systems 1 to 1 would get only 0 bars: every system needs at least one."},
        RefusalCase{"groupWithTooFewBars", 1, 4, 6, [] { lineBreak(3, 4); },
                    "Systems 1 to 3 would get only 2 bars: every system needs at least one."},
        RefusalCase{"lastGroupWithTooFewBars", 1, 4, 6, [] { lineBreak(6, 2); },
                    "Systems 2 to 4 would get only 1 bar: every system needs at least one."},
        RefusalCase{"pageBreakAtPageOne", 2, 4, 6,
                    [] {
                        lineBreak(3, 2);
                        pageBreak(1, 2);
                    },
                    "Forced page break at page 1: page breaks must start pages after page 1, in increasing order."},
        RefusalCase{"pageGroupWithTooFewSystems", 3, 4, 6,
                    [] {
                        lineBreak(3, 2);
                        pageBreak(3, 2);
                    },
                    "Pages 1 to 2 would get only 1 system: every page needs at least one."},
        RefusalCase{"automaticBreakBeyondTheSystems", 0, 3, 6, [] { lineBreak(4, 3); },
                    "Forced line break at system 3, but the piece has only 2 systems."},
        RefusalCase{"automaticPageBreakBeyondThePages", 0, 1, 6,
                    [] {
                        lineBreak(4, 4);
                        pageBreak(2, 4);
                    },
                    "Forced page break at page 2, but the piece has only 1 page."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zvk

namespace zvk {
namespace {

// The whole first pass over a small score, run twice as the line-break
// optimiser runs it: the second run lays out the counts of the first and
// hands over the same text.
TEST(PieceLayout, RepeatedPassHandsOverTheSameLayout) {
    test::Harness h;
    h.load("% two systems\n1 1 4 4 4 4 0 2 1 2 20 0.1\nPiano\nt\n./\n"
           "c4 d e f /\ng4 a b c /\ng2 a /\nc8 d e f g a b c /\ng4 f e d /\nc0 /\n");
    bool isfirst = true;
    bool isoptim = false;
    int nsysout = 0;
    SystemTable nbarpsys;
    ASSERT_EQ(test::stopStatus([&] { zvka("song", 4, isfirst, nsysout, nbarpsys, isoptim); }), -1) << h.console();
    EXPECT_FALSE(isfirst);
    const std::vector<std::string> first = handoverFile.records();
    // Five records of head and piece values, one page line and three lines for each of the two
    // systems.
    ASSERT_EQ(first.size(), 5u + 1u + 6u);
    EXPECT_EQ(nbarpsys(1) + nbarpsys(2), 6);
    // isfirst is now false and nbarpsys still holds the counts of the first run, so this run takes
    // the later-pass route. It must keep those counts and write identical text.
    ASSERT_EQ(test::stopStatus([&] { zvka("song", 4, isfirst, nsysout, nbarpsys, isoptim); }), -1) << h.console();
    EXPECT_EQ(handoverFile.records(), first);
    // The header indentation of 0.1 narrows system 1 only and is not written.
    EXPECT_EQ(tokens(first.at(8)).at(3), "0.000E+00");
}

}  // namespace
}  // namespace zvk
