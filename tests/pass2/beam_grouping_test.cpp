// The beam kind of each meter, the mask tables, forced beams for xtuplets, the beam plan recorder and automatic beams.
#include "pass2/beam_grouping.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/records/bar_layout.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/per_note_store.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

struct MeterCase {
    int num;
    int den;
    int kind;
    int groups;
};

TEST(Setmeter, KindAndGroupsOfEachMeter) {
    const std::vector<MeterCase> cases = {
        {2, 4, 1, 1}, {3, 4, 2, 1}, {6, 4, 2, 2}, {3, 2, 1, 3}, {2, 2, 1, 2}, {6, 8, 3, 2}, {2, 8, 3, 1},
        {4, 4, 1, 2}, {5, 4, 1, 2}, {9, 4, 2, 3}, {1, 4, 1, 1}, {4, 2, 1, 4}, {12, 8, 3, 4}, {9, 16, 3, 3},
        {1, 8, 3, 1}, {3, 0, 3, 1},
    };
    for (const MeterCase& c : cases) {
        int num = c.num;
        int kind = 0;
        int groups = 0;
        setmeter(num, c.den, kind, groups);
        EXPECT_EQ(kind, c.kind) << c.num << "/" << c.den;
        EXPECT_EQ(groups, c.groups) << c.num << "/" << c.den;
        EXPECT_EQ(num, 0) << "no meter change is pending afterwards";
    }
}

// The masks of a kind written as "run:first" (with "e" when eqonly).
std::string maskList(int kind) {
    std::string s;
    for (int i = 1; i <= nummask(kind); ++i) {
        const std::uint32_t m = beamMask(i, kind);
        int first = 0;
        while (((m >> first) & 1u) == 0u) ++first;
        int run = 0;
        while (first + run < 32 && ((m >> (first + run)) & 1u) != 0u) ++run;
        EXPECT_EQ(m, ((std::uint32_t{1} << run) - 1u) << first) << "mask " << i << " is one run of ones";
        s += (s.empty() ? "" : " ") + std::to_string(run) + ":" + std::to_string(first) + (eqonly(i, kind) ? "e" : "");
    }
    return s;
}

TEST(BeamMasks, TheThreeTablesInOrder) {
    EXPECT_EQ(nummask(1), 29);
    EXPECT_EQ(nummask(2), 49);
    EXPECT_EQ(nummask(3), 12);
    EXPECT_EQ(maskList(1),
              "16:0e 12:0e 12:4e 8:0 8:8 6:0 6:2 6:8 6:10 4:0 4:4 4:8 4:12 3:0 3:1 3:4 3:5 3:8 3:9 3:12 3:13 "
              "2:0 2:2 2:4 2:6 2:8 2:10 2:12 2:14");
    EXPECT_EQ(maskList(2),
              "24:0e 16:0e 16:8e 12:0e 12:4e 12:8e 12:12e 8:0 8:8 8:16 6:0 6:2 6:8 6:10 6:16 6:18 "
              "4:0 4:2 4:4 4:8 4:10 4:12 4:16 4:18 4:20 3:0 3:1 3:4 3:5 3:8 3:9 3:12 3:13 3:16 3:17 3:20 3:21 "
              "2:0 2:2 2:4 2:6 2:8 2:10 2:12 2:14 2:16 2:18 2:20 2:22");
    EXPECT_EQ(maskList(3), "12:0 8:0 8:4 4:0 4:4 4:8 2:0 2:2 2:4 2:6 2:8 2:10");
}

TEST(Addfb, InsertsInTimeOrderWithFreeDirection) {
    test::Harness h;
    comfb.nfbeam(2) = 2;
    comfb.tfbbeg(2, 1) = 0.0f;
    comfb.tfbend(2, 1) = 16.0f;
    comfb.fbdirq(2, 1) = 'u';
    comfb.tfbbeg(2, 2) = 32.0f;
    comfb.tfbend(2, 2) = 48.0f;
    comfb.fbdirq(2, 2) = 'l';
    EXPECT_EQ(addfb(2, 16.0f), 2);
    EXPECT_EQ(comfb.nfbeam(2), 3);
    EXPECT_EQ(comfb.tfbbeg(2, 2), 16.0f);
    EXPECT_EQ(comfb.fbdirq(2, 2), 'x');
    EXPECT_EQ(comfb.tfbbeg(2, 3), 32.0f);
    EXPECT_EQ(comfb.tfbend(2, 3), 48.0f);
    EXPECT_EQ(comfb.fbdirq(2, 3), 'l');
    // At the front, and after the last one; a start within the tolerance
    // of an existing one goes after it.
    EXPECT_EQ(addfb(2, -0.5f), 1);
    EXPECT_EQ(comfb.tfbbeg(2, 2), 0.0f);
    EXPECT_EQ(comfb.fbdirq(2, 2), 'u');
    EXPECT_EQ(addfb(2, 64.0f), 5);
    EXPECT_EQ(addfb(2, 32.0005f), 5);
    EXPECT_EQ(comfb.tfbbeg(2, 6), 64.0f);
    EXPECT_EQ(comfb.nfbeam(2), 6);
    EXPECT_EQ(comfb.nfbeam(1), 0);
}

TEST(Addfb, AFullTableEndsTheRun) {
    test::Harness h;
    comfb.nfbeam(1) = kForcedBeams;
    EXPECT_EQ(test::stopStatus([] { addfb(1, 0.0f); }), 1);
}

// One voice of one staff with the given notes: lengths, levels, rests; the
// bar list holds the voice's notes in order.
struct Note {
    int len;
    int lev = 30;
    bool rest = false;
    bool nobeam = false;
};

void setVoice(int ivx, const std::vector<Note>& notes, int jfirst = 1) {
    float t = 0.0f;
    for (std::size_t k = 0; k < notes.size(); ++k) {
        const int ip = static_cast<int>(k) + 1;
        all.lennote(ivx, ip) = notes[k].len;
        all.levnote(ivx, ip) = notes[k].lev;
        if (notes[k].rest) setFlag(all.irestflg(ivx, ip), field::lrest);
        if (notes[k].nobeam) setFlag(all.marknote(ivx, ip), field::lnobeam);
        const int j = jfirst + static_cast<int>(k);
        setField(all.iposbm(ivx, ip), field::jposnt, j);
        all.tpos(j) = t;
        t += static_cast<float>(notes[k].len);
    }
    all.nnbar(ivx) = static_cast<int>(notes.size());
}

// A one-staff score with a treble clef (middle line 35) and voice 1 current.
void oneStaff() {
    all.nstaves = 1;
    all.iv = 1;
    commvl.ivx = 1;
    commvl.nvmx(1) = 1;
    commvl.ivmx(1, 1) = 1;
    comcc.nclefch(1) = 1;
    comcc.levmidch(1, 1) = 35;
}

int mult8(int ivx, int ip) { return getField(all.mbeamst(ivx, ip), field::mult8); }

std::vector<int> mults(int ivx, int n) {
    std::vector<int> v;
    for (int ip = 1; ip <= n; ++ip) v.push_back(mult8(ivx, ip) - 8);
    return v;
}

TEST(Logbeam, MultiplicitiesOfPlainNotes) {
    test::Harness h;
    oneStaff();
    setVoice(1, {{8}, {4}, {12}, {2}, {1}, {6}, {3}});
    logbeam(1, 1, 7);
    // Eighth 9, sixteenth 10, dotted values like their undotted value.
    EXPECT_EQ(mult8(1, 1), 9);
    EXPECT_EQ(mult8(1, 2), 10);
    EXPECT_EQ(mult8(1, 3), 9);
    EXPECT_EQ(mult8(1, 4), 11);
    EXPECT_EQ(mult8(1, 5), 12);
    EXPECT_EQ(mult8(1, 6), 10);
    EXPECT_EQ(mult8(1, 7), 11);
    EXPECT_EQ(all.ipbmfst(1, 1), 1);
    EXPECT_EQ(all.ipbmlst(1, 1), 7);
}

TEST(Logbeam, TrailingRestsLeaveTheBeam) {
    test::Harness h;
    oneStaff();
    // [ c8 d8 r8 r8 ]: the beam ends at d; the rests are written alone.
    setVoice(1, {{8}, {8}, {8, 0, true}, {8, 0, true}});
    logbeam(1, 1, 4);
    EXPECT_EQ(all.ipbmfst(1, 1), 1);
    EXPECT_EQ(all.ipbmlst(1, 1), 2);
    // An xtuplet whose last member is a rest keeps it: it carries the total.
    setVoice(1, {{0}, {0}, {16, 0, true}});
    logbeam(1, 1, 3);
    EXPECT_EQ(all.ipbmlst(1, 1), 3);
}

TEST(Logbeam, ForcedMultiplicityFromTheFirstNote) {
    test::Harness h;
    oneStaff();
    setVoice(1, {{8}, {4}, {4}});
    setFlag(all.marknote(1, 1), field::lbmmult);
    setField(all.marknote(1, 1), field::ibmmult, 3);
    logbeam(1, 1, 3);
    EXPECT_EQ(mults(1, 3), (std::vector<int>{3, 3, 3}));
}

struct TupletCase {
    const char* name;
    std::vector<int> lens;      // the xtuplet's notes: 0 until the last, which holds the total
    std::vector<int> doubled;   // notes (1-based) with ltupdbl
    std::vector<int> flagged;   // notes with ltupdblf as well
    std::vector<int> expected;  // multiplicities
};

TEST(Logbeam, XtupletMultiplicities) {
    const std::vector<TupletCase> cases = {
        {"triplet of eighths", {0, 0, 16}, {}, {}, {1, 1, 1}},
        {"six sixteenths in a quarter", {0, 0, 0, 0, 0, 16}, {}, {}, {2, 2, 2, 2, 2, 2}},
        {"triplet of quarters", {0, 0, 32}, {}, {}, {0, 0, 0}},
        {"five in a quarter", {0, 0, 0, 0, 16}, {}, {}, {2, 2, 2, 2, 2}},
        // Three units in an eighth with the first note doubled: u = 3, T = 8.
        {"doubled first note", {0, 8}, {1}, {}, {1, 2}},
        // The same typed "F": the doubled note keeps the run's value, the next gains one.
        {"F on the first note", {0, 8}, {1}, {1}, {2, 3}},
    };
    for (const TupletCase& c : cases) {
        test::Harness h;
        oneStaff();
        std::vector<Note> notes;
        for (int len : c.lens) notes.push_back({len});
        setVoice(1, notes);
        for (int ip : c.doubled) setFlag(all.iaccflg(1, ip), field::ltupdbl);
        for (int ip : c.flagged) setFlag(all.iaccflg(1, ip), field::ltupdblf);
        const int n = static_cast<int>(c.lens.size());
        logbeam(1, 1, n);
        EXPECT_EQ(mults(1, n), c.expected) << c.name;
    }
}

TEST(Logbeam, AnFAtTheEndOfOneXtupletLeavesTheNextAlone) {
    test::Harness h;
    oneStaff();
    // Two xtuplets of three units in an eighth, each ending with an F note.
    setVoice(1, {{0}, {8}, {0}, {8}});
    for (int ip : {2, 4}) {
        setFlag(all.iaccflg(1, ip), field::ltupdbl);
        setFlag(all.iaccflg(1, ip), field::ltupdblf);
    }
    logbeam(1, 1, 4);
    EXPECT_EQ(mults(1, 4), (std::vector<int>{2, 2, 2, 2}));
}

TEST(Logbeam, BeamsStandOrderedByTheirFirstNote) {
    test::Harness h;
    oneStaff();
    setVoice(1, {{8, 40}, {8, 40}, {8, 30}, {8, 30}, {8, 40}, {8, 40}});
    logbeam(1, 5, 6);
    logbeam(2, 1, 2);
    logbeam(3, 3, 4);
    EXPECT_EQ(all.ipbmfst(1, 1), 1);
    EXPECT_EQ(all.ipbmlst(1, 1), 2);
    EXPECT_EQ(all.ipbmfst(1, 2), 3);
    EXPECT_EQ(all.ipbmlst(1, 2), 4);
    EXPECT_EQ(all.ipbmfst(1, 3), 5);
    EXPECT_EQ(all.ipbmlst(1, 3), 6);
    // Each side moved with its beam: the low beam has stems up.
    EXPECT_EQ(all.ulbeam(1, 1), 'l');
    EXPECT_EQ(all.ulbeam(1, 2), 'u');
    EXPECT_EQ(all.ulbeam(1, 3), 'l');
}

struct SideCase {
    const char* name;
    std::vector<Note> notes;
    char fbdir;     // letter of the forced beam being recorded, 0 for an automatic beam
    int nvmx;       // lines of the staff
    int ivx;        // voice of the beam
    int levmid;     // middle line of the staff
    char expected;
};

TEST(Logbeam, StemSides) {
    const std::vector<SideCase> cases = {
        {"below the middle line", {{8, 33}, {8, 34}}, 0, 1, 1, 35, 'u'},
        {"above the middle line", {{8, 36}, {8, 37}}, 0, 1, 1, 35, 'l'},
        {"on the middle line", {{8, 34}, {8, 36}}, 0, 1, 1, 35, 'l'},
        // The mean is real: 23.5 lies above the bass middle line.
        {"bass, mean 23.5", {{8, 23}, {8, 24}}, 0, 1, 1, 23, 'l'},
        {"bass, on the line", {{8, 22}, {8, 24}}, 0, 1, 1, 23, 'u'},
        // Rests do not count in the mean.
        {"rest left out", {{8, 100, true}, {8, 30}, {8, 32}}, 0, 1, 1, 35, 'u'},
        {"forced up", {{8, 40}, {8, 40}}, 'u', 1, 1, 35, 'u'},
        {"forced down", {{8, 30}, {8, 30}}, 'l', 1, 1, 35, 'l'},
        {"flipped", {{8, 30}, {8, 30}}, 'f', 1, 1, 35, 'l'},
        {"flipped high", {{8, 40}, {8, 40}}, 'f', 1, 1, 35, 'u'},
        {"free forced beam", {{8, 40}, {8, 40}}, 'x', 1, 1, 35, 'l'},
        {"two lines, first line", {{8, 20}, {8, 20}}, 0, 2, 1, 35, 'l'},
        {"two lines, second line", {{8, 50}, {8, 50}}, 0, 2, 3, 35, 'u'},
        {"two lines, forced", {{8, 50}, {8, 50}}, 'l', 2, 3, 35, 'l'},
        // Rests alone take the middle line's side.
        {"only rests", {{8, 0, true}, {8, 0, true}}, 0, 1, 1, 35, 'l'},
    };
    for (const SideCase& c : cases) {
        test::Harness h;
        oneStaff();
        all.nstaves = 2;
        commvl.nvmx(1) = c.nvmx;
        commvl.ivmx(1, 2) = 3;
        commvl.ivx = c.ivx;
        comcc.levmidch(1, 1) = c.levmid;
        setVoice(c.ivx, c.notes);
        if (c.fbdir != 0) {
            comfb.nfbeam(c.ivx) = 2;
            comfb.fbdirq(c.ivx, 2) = c.fbdir;
            comfb.ifbcur = 2;
        }
        logbeam(1, 1, static_cast<int>(c.notes.size()));
        EXPECT_EQ(all.ulbeam(c.ivx, 1), c.expected) << c.name;
    }
}

// Beams found automatically in one voice of the given meter.
using Beams = std::vector<std::pair<int, int>>;

Beams autoBeams(const std::vector<Note>& notes, int num, int den, int lbarcur) {
    oneStaff();
    setVoice(1, notes);
    all.lbarcur = lbarcur;
    int ngrpbar = 0;
    setmeter(num, den, combeam.ibmkind, ngrpbar);
    BeamCountTable nbeamgrp;
    const SlotMaskTable mapfb;
    findbeam(ngrpbar, nbeamgrp, mapfb);
    Beams b;
    for (int k = 1; k <= nbeamgrp(1); ++k) b.emplace_back(all.ipbmfst(1, k), all.ipbmlst(1, k));
    return b;
}

struct FindCase {
    const char* name;
    int num;
    int den;
    int lbarcur;
    std::vector<Note> notes;
    Beams expected;
};

Note rest(int len) { return {len, 0, true}; }
Note nobeam(int len) { return {len, 30, false, true}; }

TEST(Findbeam, BeamsOfEachMeter) {
    const std::vector<FindCase> cases = {
        {"4/4 eight eighths", 4, 4, 64, {{8}, {8}, {8}, {8}, {8}, {8}, {8}, {8}}, {{1, 4}, {5, 8}}},
        {"4/4 dotted eighth, sixteenth, two eighths", 4, 4, 64, {{12}, {4}, {8}, {8}, {32}}, {{1, 2}, {3, 4}}},
        {"4/4 four sixteenths, two eighths", 4, 4, 64, {{4}, {4}, {4}, {4}, {8}, {8}, {32}}, {{1, 4}, {5, 6}}},
        {"3/4 six eighths", 3, 4, 48, {{8}, {8}, {8}, {8}, {8}, {8}}, {{1, 6}}},
        {"6/8 six eighths", 6, 8, 48, {{8}, {8}, {8}, {8}, {8}, {8}}, {{1, 3}, {4, 6}}},
        {"2/4 four eighths", 2, 4, 32, {{8}, {8}, {8}, {8}}, {{1, 4}}},
        {"a quarter breaks", 4, 4, 64, {{8}, {8}, {16}, {8}, {8}, {16}}, {{1, 2}, {4, 5}}},
        {"a rest breaks", 4, 4, 64, {{8}, rest(8), {8}, {8}, {32}}, {{3, 4}}},
        {"option a breaks", 4, 4, 64, {{8}, nobeam(8), {8}, {8}, {32}}, {{3, 4}}},
        {"a lone eighth stays unbeamed", 4, 4, 64, {{16}, {8}, {24}, {8}, {8}}, {{4, 5}}},
        // A 64th at an odd time joins the item before it; the beam ending on
        // that item takes the 64th.
        {"64th at an odd time", 4, 4, 64, {{4}, {3}, {1}, {16}, {8}, {16}, {16}}, {{1, 3}}},
        // A 64th at an even time joins the note after it: it opens the item,
        // and a beam ending on it takes the note after it.
        {"64th at an even time", 4, 4, 64, {{4}, {1}, {3}, {16}, {8}, {16}, {16}}, {{1, 3}}},
        {"64th opening a beam", 4, 4, 64, {{1}, {3}, {4}, {8}, {16}, {32}}, {{1, 4}}},
    };
    for (const FindCase& c : cases) {
        test::Harness h;
        EXPECT_EQ(autoBeams(c.notes, c.num, c.den, c.lbarcur), c.expected) << c.name;
        EXPECT_EQ(h.console(), "") << c.name;
    }
}

TEST(Findbeam, A64thLastInTheBarStandsAlone) {
    test::Harness h;
    // A sixteenth, then a 64th at an even time as the voice's last note; the
    // stale length after it is never joined to it, so nothing is beamed.
    all.lennote(1, 3) = 3;
    EXPECT_EQ(autoBeams({{4}, {1}}, 1, 4, 16), Beams{});
}

TEST(Findbeam, ABarLongerThanTheSlotsIsLeftUnbeamed) {
    test::Harness h;
    // Three whole notes in one beam group (kind 3): the 13th eighth starts
    // at slot 48 and automatic beaming stops without a message.
    std::vector<Note> notes(24, Note{8});
    EXPECT_EQ(autoBeams(notes, 3, 0, 192), Beams{});
    EXPECT_EQ(h.console(), "");
}

// One staff of eight eighths in a bar of 4/4; returns the bar's beam groups.
int eightEighthsInFourFour() {
    oneStaff();
    setVoice(1, std::vector<Note>(8, Note{8}));
    all.lbarcur = 64;
    int num = 4;
    int ngrpbar = 0;
    setmeter(num, 4, combeam.ibmkind, ngrpbar);
    return ngrpbar;
}

TEST(Findbeam, SlotsTakenByForcedBeamsAreLeftOut) {
    test::Harness h;
    const int ngrpbar = eightEighthsInFourFour();
    BeamCountTable nbeamgrp;
    SlotMaskTable mapfb;
    // A forced beam over the first two eighths, already recorded.
    mapfb(1) = 0xFFu;
    all.ipbmfst(1, 1) = 1;
    all.ipbmlst(1, 1) = 2;
    nbeamgrp(1) = 1;
    findbeam(ngrpbar, nbeamgrp, mapfb);
    ASSERT_EQ(nbeamgrp(1), 3);
    EXPECT_EQ(all.ipbmfst(1, 2), 3);
    EXPECT_EQ(all.ipbmlst(1, 2), 4);
    EXPECT_EQ(all.ipbmfst(1, 3), 5);
    EXPECT_EQ(all.ipbmlst(1, 3), 8);
}

// The beams findbeam chooses, noted in order, are recorded again as it
// recorded them.
TEST(Findbeam, TheBeamsChosenAreNotedAndRecordedAgainInOrder) {
    test::Harness h;
    const int ngrpbar = eightEighthsInFourFour();
    BeamCountTable nbeamgrp;
    const SlotMaskTable mapfb;
    BeamChoice chosen;
    EXPECT_TRUE(findbeamChoosing(ngrpbar, nbeamgrp, mapfb, chosen));
    ASSERT_EQ(chosen.n, 2);
    EXPECT_TRUE(chosen.complete());
    EXPECT_EQ(chosen.first[0], 1);
    EXPECT_EQ(chosen.last[0], 4);
    EXPECT_EQ(chosen.first[1], 5);
    EXPECT_EQ(chosen.last[1], 8);
    all.ipbmfst(1, 1) = 0;
    all.ipbmlst(1, 2) = 0;
    all.ulbeam(1, 2) = ' ';
    setField(all.mbeamst(1, 8), field::mult8, 0);
    nbeamgrp(1) = 0;
    logChosenBeams(chosen, nbeamgrp);
    ASSERT_EQ(nbeamgrp(1), 2);
    EXPECT_EQ(all.ipbmfst(1, 1), 1);
    EXPECT_EQ(all.ipbmlst(1, 2), 8);
    EXPECT_EQ(all.ulbeam(1, 2), all.ulbeam(1, 1));
    EXPECT_EQ(getField(all.mbeamst(1, 8), field::mult8), 9);  // 12 less the eighth's three
}

TEST(Findbeam, OnlyTheFirstThirtyTwoBeamsChosenAreNoted) {
    BeamChoice chosen;
    for (int k = 1; k <= BeamChoice::kMaxBeams; ++k) chosen.add(k, k + 1);
    EXPECT_TRUE(chosen.complete());
    chosen.add(40, 41);
    EXPECT_FALSE(chosen.complete());
    EXPECT_EQ(chosen.n, 33);
    EXPECT_EQ(chosen.first[31], 32);
}

TEST(Findbeam, MoreBeamsThanNineFitTheBeamPlan) {
    test::Harness h;
    // 16 pairs of 32nds in 4/2: sixteen beams in one voice and bar.
    std::vector<Note> notes;
    for (int k = 0; k < 16; ++k) {
        notes.push_back({2});
        notes.push_back({2});
        notes.push_back(rest(4));
    }
    const Beams b = autoBeams(notes, 4, 2, 128);
    EXPECT_EQ(b.size(), 16u);
    EXPECT_EQ(b.back(), std::make_pair(46, 47));
}

}  // namespace
}  // namespace zvk
