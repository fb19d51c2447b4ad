// Chord set-up: heads of seconds, accidental ranks, the placement of accidentals and its costs, user shifts.
#include <gtest/gtest.h>

#include "attachments/chord_placement.hpp"
#include "attachments/chords.hpp"
#include "chord_fixture.hpp"
#include "common/format.hpp"

namespace zvk {
namespace {

using test::ChordScene;

int runPrecrd(char stem, bool store, int ivx = 1, int ip = 1) {
    int room = 0;
    precrd(ivx, ip, stem, store, room);
    return room;
}

TEST(ChordSetupSeconds, StemUpUpperMainNoteExchangesHeads) {
    ChordScene s;
    s.mainNote(30);
    const int k = s.chordNote(29);
    runPrecrd('u', true);
    EXPECT_TRUE(flagOn(all.irestflg(1, 1), field::lheadr));
    EXPECT_TRUE(flagOn(all.iaccflg(1, 1), field::lheadrx));
    EXPECT_TRUE(s.chordFlag(k, field::crdright));
    EXPECT_EQ(comtrill.icrdfirst, 1);
    EXPECT_EQ(comtrill.icrdlast, 1);
    EXPECT_EQ(comtrill.levcrdmin, 29);
    EXPECT_EQ(comtrill.levcrdmax, 30);
}

TEST(ChordSetupSeconds, ClusterMovesTheMiddleHead) {
    for (const char stem : {'u', 'l'}) {
        ChordScene s;
        s.mainNote(29);
        const int mid = s.chordNote(30);
        const int top = s.chordNote(31);
        runPrecrd(stem, true);
        EXPECT_EQ(s.chordFlag(mid, field::crdright), stem == 'u');
        EXPECT_EQ(s.chordFlag(mid, field::crdleft), stem == 'l');
        EXPECT_FALSE(s.chordFlag(top, field::crdright) || s.chordFlag(top, field::crdleft));
        EXPECT_FALSE(flagOn(all.iaccflg(1, 1), field::lheadrx) || flagOn(all.iaccflg(1, 1), field::lheadlx));
        EXPECT_EQ(flagOn(all.irestflg(1, 1), field::lheadl), stem == 'l');
    }
}

TEST(ChordSetupSeconds, StemDownLowerMainNoteMovesLeft) {
    ChordScene s;
    s.mainNote(29);
    const int k = s.chordNote(30);
    runPrecrd('l', true);
    EXPECT_TRUE(flagOn(all.iaccflg(1, 1), field::lheadlx));
    EXPECT_TRUE(s.chordFlag(k, field::crdleft));
}

TEST(ChordSetupSeconds, DecidedHeadsAreKeptAndHighLevelsAreHeld) {
    ChordScene s;
    s.mainNote(95);  // beyond the old table of 88 levels
    const int k = s.chordNote(96);
    const int j = s.chordNote(98);
    const int l = s.chordNote(99);
    runPrecrd('u', false);
    EXPECT_TRUE(s.chordFlag(k, field::crdright));
    EXPECT_TRUE(s.chordFlag(l, field::crdright));
    EXPECT_FALSE(s.chordFlag(j, field::crdright));
    // The storing call finds the heads decided and changes nothing.
    clearFlag(comtrill.icrdword(l), field::crdright);
    runPrecrd('u', true);
    EXPECT_FALSE(s.chordFlag(l, field::crdright));
}

TEST(ChordSetupFailure, NoChordNoteStops) {
    ChordScene s;
    s.mainNote(30);
    s.chordNote(33, 0, 1, 2);  // another main note's
    int room = 0;
    EXPECT_EQ(test::stopStatus([&] { precrd(1, 1, 'u', true, room); }), 1);
    EXPECT_EQ(s.h.console(), "\n Failed to find first chord note. Send source to Dr. Yav!\n");
}

// Three sharps a fifth apart: ranks from the top, placed top, bottom, middle;
// the middle one meets the notch of the top one's left edge.
TEST(ChordAccidentals, ThreeSharpsAFifthApart) {
    ChordScene s;
    s.mainNote(29, 2);
    const int g = s.chordNote(33, 2);
    const int d = s.chordNote(37, 2);
    runPrecrd('u', true);
    EXPECT_EQ(getField(comtrill.icrdsh(d), field::crdaccrk), 1);
    EXPECT_EQ(getField(comtrill.icrdsh(g), field::crdaccrk), 2);
    EXPECT_EQ(s.mainShift(), 0);
    EXPECT_EQ(s.chordShift(d), 0);
    // Pushed by the top sharp's left edge: u = -1.02 + 0.2.
    const float u = -1.02f + 0.2f;
    EXPECT_EQ(s.chordShift(g), nearestInt(20.0f * (u + 5.35f)));
    EXPECT_EQ(s.chordShift(g), 91);

    ChordScene m;
    m.mainNote(29, 2);
    m.chordNote(33, 2);
    m.chordNote(37, 2);
    EXPECT_EQ(runPrecrd('u', false), nearestInt(-20.0f * u));
    EXPECT_EQ(runPrecrd('u', false), 16);
    EXPECT_EQ(m.chordShift(2), 0);  // measuring stores no shift
}

TEST(ChordAccidentals, MeasuringWithoutMovesGivesTheNoMoveRoom) {
    ChordScene s;
    s.mainNote(29, 2);
    s.chordNote(43, 1);
    EXPECT_EQ(runPrecrd('u', false), -20000);
}

// Two sharps a third apart (29 below, 31 above), both orders tried by hand.
class TwoSharps : public ::testing::Test {
protected:
    void SetUp() override {
        s.mainNote(29, 2);
        s.chordNote(31, 2);
        comtrill.icrdfirst = 1;
        comtrill.icrdlast = 1;
        acc.ivx = 1;
        acc.inote = 1;
        acc.levnote = 29;
        acc.nacc = 2;
        acc.list(1) = 0;
        acc.list(2) = 1;
        acc.rank(0) = 2;
        acc.rank(1) = 1;
        contour.start();
    }
    ChordScene s;
    ChordAccidentals acc;
    Contour contour;
};

TEST_F(TwoSharps, TrialCosts) {
    Table<int, 1, kChordAccidentals, "accidental order"> order;
    float cost = -1.0f;
    int room = 0;
    // Upper first: the lower one is pushed by its upper neighbour to u = -1.2 + 0.2.
    order(1) = 1;
    order(2) = 0;
    crdacc(acc, order, cost, false, contour, true, room);
    const float u = -1.2f + 0.2f;
    EXPECT_EQ(cost, 0.0f + u * u);
    // Lower first: the upper one is pushed by an accidental that ranks below it.
    order(1) = 0;
    order(2) = 1;
    crdacc(acc, order, cost, false, contour, true, room);
    EXPECT_EQ(cost, 1000.0f);
    EXPECT_EQ(contour.n, 2);  // the caller's contour is untouched
    EXPECT_EQ(s.mainShift(), 0);  // trials store nothing
}

TEST_F(TwoSharps, SearchKeepsTheCheaperOrder) {
    EXPECT_EQ(runPrecrd('u', true), 0);
    EXPECT_EQ(s.mainShift(), accShiftCode(-1.2f + 0.2f));
    EXPECT_EQ(s.mainShift(), 87);
    EXPECT_EQ(s.chordShift(1), 0);
}

TEST_F(TwoSharps, AddedShiftClearsThePlainOne) {
    setField(all.iaccflg(1, 1), field::iaccdx, 100);  // plain
    setField(comtrill.icrdsh(1), field::crdaccdx, 117);
    setFlag(comtrill.icrdword(1), field::crdaccadd);
    runPrecrd('u', true);
    EXPECT_EQ(s.mainShift(), 87);       // plain shift cleared, automatic placement stored
    EXPECT_EQ(s.chordShift(1), 117);    // not moved: the user's shift stands
}

TEST_F(TwoSharps, AddedShiftJoinsTheAutomaticOne) {
    setField(all.iaccflg(1, 1), field::iaccdx, 97);
    setFlag(all.iaccflg(1, 1), field::lacca);
    runPrecrd('u', true);
    const float u = (-1.2f + 0.2f) + static_cast<float>(97 - 107) * 0.05f;
    EXPECT_EQ(s.mainShift(), accShiftCode(u));
    EXPECT_EQ(s.mainShift(), 77);
}

TEST_F(TwoSharps, PlainUserShiftsStand) {
    setField(all.iaccflg(1, 1), field::iaccdx, 95);
    setField(comtrill.icrdsh(1), field::crdaccdx, 110);
    EXPECT_EQ(runPrecrd('u', false), 12);
    EXPECT_EQ(s.mainShift(), 95);
    EXPECT_EQ(s.chordShift(1), 110);
}

TEST_F(TwoSharps, InputOrderWithAo) {
    setFlag(all.iaccflg(1, 1), field::laccao);
    runPrecrd('u', true);
    // Main note first, unmoved; the chord note meets its left edge: -1.2 + 0.2.
    EXPECT_EQ(s.mainShift(), 0);
    EXPECT_EQ(s.chordShift(1), accShiftCode(-1.2f + 0.2f));
}

TEST(ChordAccidentals, HeadLeftOfTheStemMakesANotch) {
    ChordScene s;
    s.mainNote(29, 2);
    setFlag(all.irestflg(1, 1), field::lheadl);
    setFlag(all.iposbm(1, 1), field::lheadlu);
    s.chordNote(36);
    runPrecrd('l', true);
    // The sharp's right edge meets the notch (-1.2 from level 28 to 30): -1.2 + 0.2.
    EXPECT_EQ(s.mainShift(), accShiftCode(-1.2f + 0.2f));
}

TEST(ChordAccidentals, ShapelessAccidentalsAreNotPlaced) {
    ChordScene s;
    s.mainNote(29, 7);
    const int k = s.chordNote(31, 7);
    s.chordNote(30, 2);
    EXPECT_EQ(runPrecrd('u', false), -20000);  // only the sharp counts, unmoved
    EXPECT_EQ(getField(comtrill.icrdsh(k), field::crdaccrk), 0);
    bool acc = false;
    bool arp = false;
    ChordScene t;
    t.mainNote(29);
    t.chordNote(31, 7);
    chkarp(1, 1, acc, arp);
    EXPECT_FALSE(acc);
}

TEST(ChordAccidentals, ContourGrowsPastFiftyPoints) {
    ChordScene s;
    s.mainNote(20, 2);
    setFlag(all.iaccflg(1, 1), field::laccao);
    for (int i = 1; i <= 20; ++i) s.chordNote(20 + 7 * i % 80, 2);
    EXPECT_EQ(test::stopStatus([] { runPrecrd('u', true); }), -1);
}

}  // namespace
}  // namespace zvk
