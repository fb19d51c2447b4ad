// The second pass's set-up: the pass start, the block start, and reading a block.
#include "reader/pass2_setup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/constant_tables.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/score_layout.hpp"
#include "common/records/scratch_units.hpp"
#include "reader/pass2_fixture.hpp"
#include "reader/per_note_store.hpp"
#include "reader/read_notes.hpp"

namespace zvk {
namespace {

TEST(SecondPassStart, HeaderValuesTheReaderUses) {
    // The header is spelled out because header2 offers neither a long instrument name nor another
    // output path.
    const std::string input =
        "2 2 3 4 3 4 1 0 1 1 20 0.1\nViolin\nCello with a long name\ntb\n/tmp/out/\nc4 | d e f /\nc4 | d2d /\n";
    test::SecondPassRead r(input);
    ASSERT_EQ(r.pass1Status, -1) << r.h.console();
    // These values do not come from the input text, so the start has to pass them on; 6.5 and 18
    // are looked up again below.
    HandoverStart handover;
    handover.hdwidth = 6.5f;
    handover.ititbase = 18;
    handover.keynow = 0;
    ASSERT_EQ(r.start(true, handover), -1) << r.h.console();
    EXPECT_EQ(comlast.texout, 1);
    EXPECT_TRUE(bodyFile.isOpen());
    EXPECT_TRUE(bodyFile.records().empty());
    EXPECT_EQ(all.nstaves, 2);
    EXPECT_EQ(comnotes.ninstr, 2);
    EXPECT_EQ(comclefq.clefsymq(1), 't');
    EXPECT_EQ(comclefq.clefsymq(2), 'b');
    EXPECT_EQ(comtop.lennam(1), 6);
    EXPECT_EQ(comtop.lennam(2), 22);
    EXPECT_EQ(comtop.instnamq(2).substr(0, 22), "Cello with a long name");
    EXPECT_EQ(pass2hdr.outpathq.substr(0, static_cast<std::size_t>(pass2hdr.lenoutpath)), "/tmp/out/");
    EXPECT_EQ(all.msizept, commus.musicsize);
    EXPECT_FLOAT_EQ(comask.hdwidth, 6.5f);
    EXPECT_EQ(cominbot.ititbase, 18);
    // 3/4 with a pickup of one beat.
    EXPECT_EQ(all.lbarfull, 48);
    EXPECT_EQ(all.lpickup, 16);
    // The bar under way at the start is the pickup of 16 units, not the full 3 x 16 = 48.
    EXPECT_EQ(all.lbarcur, 16);
    EXPECT_EQ(all.lfirstbk, 1);
    EXPECT_EQ(all.iccol, 128);
}

TEST(SecondPassStart, PickupBarEndsTheFirstBarOfEachLine) {
    // On the first staff c fills the pickup and d e f the full bar, so its bars end at notes 1 and
    // 4. On the second a dotted half fills the bar alone, 32 + 16 = 48, so its bars end at notes 1
    // and 2.
    test::SecondPassRead r(test::header2(2, "3 4 3 4", "1") + "c4 | d e f /\nc4 | d2d /\nd4 e f /\nc2d /\n");
    ASSERT_EQ(r.pass1Status, -1) << r.h.console();
    ASSERT_EQ(r.start(), -1);
    ASSERT_EQ(r.block(), -1) << r.h.console();
    EXPECT_EQ(all.nbarsblk, 2);
    EXPECT_EQ(all.ipbarend(1, 1), 1);
    EXPECT_EQ(all.ipbarend(1, 2), 4);
    EXPECT_EQ(all.ipbarend(2, 1), 1);
    EXPECT_EQ(all.ipbarend(2, 2), 2);
    EXPECT_EQ(all.lbarcur, 48);
    ASSERT_EQ(r.block(), -1) << r.h.console();
    EXPECT_EQ(all.lpickup, 0);
    EXPECT_EQ(all.lfirstbk, 0);
    EXPECT_EQ(all.nbarsblk, 1);
    EXPECT_EQ(all.ipbarend(1, 1), 3);
}

TEST(SecondPassStart, HalfNoteMeterCountsInHalves) {
    // The denominator 2 makes a beat of 32 units, so a pickup of 1 is 32 and the bar 2 x 32 = 64;
    // with a denominator of 4 the same pickup would be 16.
    test::SecondPassRead r(test::header2(1, "2 2 2 2", "1") + "c2 | d2 e /\n", false);
    ASSERT_EQ(r.start(), -1) << r.h.console();
    EXPECT_EQ(all.lbarfull, 64);
    EXPECT_EQ(all.lpickup, 32);
    EXPECT_EQ(all.lbarcur, 32);
}

// What one pass leaves behind of the block it read last.
struct Snapshot {
    // Eight values per note and no note count: a pass that reads fewer notes gives a shorter list,
    // which is enough to make the comparison fail.
    std::vector<int> words;
    int itransp = 0;
    int keynow = 0;
    std::string pgheadq;
    bool titpend = false;
    int ncrdnote = 0;
    int nfbeam = 0;

    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot() {
    Snapshot s;
    for (int ivx = 1; ivx <= 2; ++ivx) {
        for (int ip = 1; ip <= all.nn(ivx); ++ip) {
            for (int w : {all.levnote(ivx, ip), all.lennote(ivx, ip), all.mbeamst(ivx, ip), all.iposbm(ivx, ip),
                          all.iaccflg(ivx, ip), all.marknote(ivx, ip), all.irestflg(ivx, ip), all.iornflg(ivx, ip)})
                s.words.push_back(w);
        }
    }
    s.itransp = comtrans.itransp;
    s.keynow = comtop.keynow;
    s.pgheadq = comtrans.pgheadq;
    s.titpend = comtitl.titpend;
    s.ncrdnote = comtrill.ncrdnote;
    s.nfbeam = comfb.nfbeam(1);
    return s;
}

TEST(SecondPassStart, DryPassAndWritingPassReadAlike) {
    const std::string music =
        "Ti\nHead\nc4 ze d e f /\nK+2+1 c4 [ d8 e ] f4 g /\nTt\nTitle\nK+0+1 c4x3 d e f g a /\n";
    test::SecondPassRead r(test::header2() + music, false);
    std::vector<Snapshot> dry;
    ASSERT_EQ(r.start(false), -1);
    // The read that meets the end of the input also returns -1, so it must not add a snapshot; a
    // fault ends the test rather than repeating the loop.
    while (!r.ended) {
        ASSERT_EQ(r.block(), -1) << r.h.console();
        if (!r.ended) dry.push_back(snapshot());
    }
    EXPECT_EQ(comtrans.itransp, 2);
    ASSERT_EQ(dry.size(), 3u);
    // The writing pass starts from the start values again.
    ASSERT_EQ(r.start(true), -1);
    EXPECT_EQ(comtrans.itransp, 0);
    EXPECT_EQ(comtrans.pgheadq, std::string(60, ' '));
    EXPECT_FALSE(comtitl.titpend);
    EXPECT_EQ(comnotes.levlast(1, 1), 29);
    // Left true, ended would skip the loop below, and a block count above zero would make block()
    // finish a block that this pass has not read.
    r.ended = false;
    r.nblocks = 0;
    std::vector<Snapshot> writing;
    while (!r.ended) {
        ASSERT_EQ(r.block(), -1) << r.h.console();
        if (!r.ended) writing.push_back(snapshot());
    }
    EXPECT_EQ(dry, writing);
    // K+0+1 adds nothing to the shift of 2 that K+2+1 set one block earlier, so 2 still holds.
    EXPECT_EQ(dry[2].itransp, 2);
    EXPECT_EQ(dry[2].keynow, 1);
}

TEST(SecondPassBlock, CountersStartAgainAtEveryBlock) {
    test::SecondPassRead r(test::header2() + "c4 ze zg d e f /\nc4 zd e f g /\n");
    ASSERT_EQ(r.pass1Status, -1) << r.h.console();
    ASSERT_EQ(r.start(), -1);
    ASSERT_EQ(r.block(), -1);
    EXPECT_EQ(comtrill.ncrdnote, 2);
    EXPECT_TRUE(flagOn(all.iposbm(1, 1), field::lchord));
    ASSERT_EQ(r.block(), -1);
    // Only zd belongs to this block. A count that ran on would stand at 3, and the first entry
    // would still be the e at 31 instead of the d at 30.
    EXPECT_EQ(comtrill.ncrdnote, 1);
    EXPECT_EQ(all.nn(1), 4);
    EXPECT_EQ(getField(comtrill.icrdword(1), field::crdlev), 30);
    EXPECT_TRUE(flagOn(all.iposbm(1, 1), field::lchord));
    EXPECT_FALSE(flagOn(all.iposbm(1, 2), field::lchord));
    EXPECT_EQ(all.itimev(1), 64);
}

// A user space typed before the note that would follow a bar line goes to
// the bar line; before the line's first note it stays with that note.
TEST(SecondPassBlock, PendingSpaceMovesToTheBarLine) {
    test::SecondPassRead r(test::header2(), false);
    ASSERT_EQ(r.start(), -1);
    // No music is read here: the state that a typed space leaves behind is set by hand, so that
    // readBarLine can be tried alone.
    startInputBlock2();
    setFlag(all.iornflg(1, 1), field::lspcbef);
    comudsp.usrsp(1) = 4.0f;
    comudsp.nusrsp = 1;
    readBarLine();
    EXPECT_TRUE(flagOn(all.iornflg(1, 1), field::lspcbef));
    EXPECT_EQ(comudsp.nusrsp, 1);
    EXPECT_EQ(comudsp.kusrsh(1), 0);
    // With three notes read, the flag on note 4 marks a space waiting for the next note. The bar
    // line's flag goes to note 3, the last one read, and the newest value, 2.5, moves from usrsp
    // to usrsh, so nusrsp falls from 2 to 1.
    all.nn(1) = 3;
    setFlag(all.iornflg(1, 4), field::lspcbef);
    comudsp.usrsp(2) = 2.5f;
    comudsp.nusrsp = 2;
    readBarLine();
    EXPECT_TRUE(flagOn(all.irestflg(1, 3), field::lbarsp));
    EXPECT_FALSE(flagOn(all.iornflg(1, 4), field::lspcbef));
    EXPECT_EQ(comudsp.kusrsh(1), 1);
    EXPECT_FLOAT_EQ(comudsp.usrsh(1, 1), 2.5f);
    EXPECT_EQ(comudsp.nusrsp, 1);
}

}  // namespace
}  // namespace zvk
