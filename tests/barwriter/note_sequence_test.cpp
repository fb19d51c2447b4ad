// The note writing sequence on one hand-built note: the slur to its own after-grace group, and the automatic rest level.
#include <gtest/gtest.h>

#include <string>

#include "barwriter/bar_call.hpp"
#include "common/records/bar_layout.hpp"
#include "common/records/bar_requests.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/per_note_store.hpp"
#include "support/harness.hpp"

namespace zvk::test {
namespace {

// One staff in treble clef, one quarter bar with one note c (level 29) that
// carries an after-grace group of one note.
class OneNote : public ::testing::Test {
protected:
    void SetUp() override {
        all.nstaves = 1;
        commvl.nvmx(1) = 1;
        commvl.ivmx(1, 1) = 1;
        commvl.ivx = 1;
        all.iv = 1;
        comcc.levmidch(1, 1) = 35;
        all.lbarcur = 16;
        all.nnbar(1) = 1;
        all.lennote(1, 1) = 16;
        all.levnote(1, 1) = 29;
        comntot.nbarlist = 1;
        all.ivxpos(1) = 1;
        all.ippos(1) = 1;
        all.tpos(1) = 0.0f;
        all.durpos(1) = 16.0f;
        setField(all.iposbm(1, 1), field::jposnt, 1);
        setFlag(all.marknote(1, 1), field::lgrace);
        setFlag(all.iornflg(1, 1), field::lgrslur);
        setFlag(all.iposbm(1, 1), field::laftgrw);
        comgrace.ngrgrp = 1;
        comgrace.ipgr(1) = 1;
        comgrace.ivxgr(1) = 1;
        comgrace.ngrnote(1) = 1;
        comgrace.igr1(1) = 1;
        comnsp.nsegbar = 1;
        comnsp.segdur(1) = 16.0f;
        bar.tsegbeg(1) = 0.0f;
        bar.ndxsegbeg(1) = 1;
        bar.ndxsegend(1) = 1;
        bar.sqzseg(1) = 1.0f;
        comask.hdwidth = 6.0f;
        comask.ptperel1 = 100.0f;  // the group fits: it stays after the bar's notes
        comas1.clear();
        barcall = BarCall{};
        barcall.bar = &bar;
        barcall.iseg = 1;
        barcall.kline = 1;
        barcall.kask(1) = 1;
        barcall.octreset = true;
        barcall.texlineq = "\\pnotes{2.83}";
        barcall.lentexln = 13;
        all.jposcur = 1;
    }
    Harness h;
    BarArrays bar;
};

TEST_F(OneNote, SlurToItsOwnAfterGraceTakesTheHighestFreeSlot) {
    comslur.isluruse = 2047;  // slots 0 to 10 busy
    writeNote();
    EXPECT_EQ(comslur.islurno, 11);
    EXPECT_EQ(getField(all.iposbm(1, 1), field::islotgr), 11);
    EXPECT_EQ(comslur.isluruse, 4095);  // a W-kind group holds its slot
    // Stem up: the slur goes below; slot 11 is slur number 0.
    EXPECT_EQ(barcall.texlineq.substr(0, 22), "\\pnotes{2.83}\\islurd0c") << barcall.texlineq;
    EXPECT_NE(barcall.texlineq.find("\\qu c"), std::string::npos) << barcall.texlineq;
    EXPECT_FLOAT_EQ(barcall.tnow, 16.0f);
}

TEST_F(OneNote, SlotZeroIsSlurNumberElevenInBraces) {
    comslur.isluruse = 4094;  // only slot 0 free
    writeNote();
    EXPECT_EQ(barcall.texlineq.substr(13, 11), std::string("\\islurd{11}")) << barcall.texlineq;
}

TEST_F(OneNote, AThirteenthSlurStops) {
    comslur.isluruse = 4095;
    EXPECT_EQ(stopStatus([] { writeNote(); }), 1);
    EXPECT_EQ(h.console(), "\n You defined the thirteenth slur, one too many!\n");
    EXPECT_EQ(h.log(), "\nYou defined the thirteenth slur, one too many!\n");
}

// The accidental macro takes the vertical shift field as stored (0: none, else
// the shift plus 32): a sharp without a shift stands at the note's own level.
TEST_F(OneNote, AnAccidentalWithoutVerticalShiftStandsAtTheNote) {
    for (auto [dy32, want] : {std::pair{0, std::string("\\sh c\\qu c")}, std::pair{33, std::string("\\sh d\\qu c")},
                              std::pair{30, std::string("\\sh a\\qu c")}}) {
        SetUp();
        clearFlag(all.marknote(1, 1), field::lgrace);
        clearFlag(all.iornflg(1, 1), field::lgrslur);
        clearFlag(all.iposbm(1, 1), field::laftgrw);
        comgrace.ngrgrp = 0;
        all.iaccflg(1, 1) = 0;
        setField(all.iaccflg(1, 1), field::iaccnt, 2);
        setField(all.iaccflg(1, 1), field::iaccdy32, dy32);
        writeNote();
        EXPECT_NE(barcall.texlineq.find(want), std::string::npos) << dy32 << ": " << barcall.texlineq;
    }
}

// Rest placement in a two-line staff: line 1 is voice 1, line 2 voice 2.
class TwoLines : public ::testing::Test {
protected:
    void SetUp() override {
        all.nstaves = 1;
        commvl.nvmx(1) = 2;
        commvl.ivmx(1, 1) = 1;
        commvl.ivmx(1, 2) = 2;
        comcc.levmidch(1, 1) = 35;
    }
    // Voice v's notes: levels and lengths, rests marked by level < 0 here.
    void voice(int v, std::initializer_list<std::pair<int, int>> notes) {
        int i = 0;
        for (auto [lev, len] : notes) {
            ++i;
            all.levnote(v, i) = lev < 0 ? 0 : lev;
            all.lennote(v, i) = len;
            if (lev < 0) setFlag(all.irestflg(v, i), field::lrest);
        }
        all.nnbar(v) = i;
    }
    Harness h;
};

TEST_F(TwoLines, AQuarterRestOfLineOneGoesBelowANoteOfLineTwoAtTheMiddleLine) {
    voice(1, {{29, 16}, {-1, 16}});  // c, then the rest at 16
    voice(2, {{-1, 16}, {35, 16}});  // rest, then b on the middle line at 16
    placeRest(1, 1, 1, 2, 16.0f);
    // lthis = 29 - 35 + 4 = -2, lother = 4; t = 7: a = 4 - 7 - 3 = -6,
    // b = -2 - 7 + 2 = -7; p = -7 is odd but p + t = 0: p = -8.
    EXPECT_EQ(all.levnote(1, 2), 92);
}

TEST_F(TwoLines, ARestAgainstARestOfTheSameLengthKeepsItsLevel) {
    voice(1, {{29, 16}, {-1, 16}});
    voice(2, {{40, 16}, {-1, 16}});
    all.levnote(1, 2) = -4;
    placeRest(1, 1, 1, 2, 16.0f);
    EXPECT_EQ(all.levnote(1, 2), -4);
}

TEST_F(TwoLines, ARestOfLineTwoGoesAboveAndAWholeBarOfOtherRestsIsFree) {
    voice(2, {{-1, 64}, {30, 64}});  // the rest, then d (level 30)
    voice(1, {{-1, 32}, {29, 32}});  // a half rest at 0: another duration
    placeRest(2, 1, 2, 1, 0.0f);
    // lthis = 30 - 35 + 4 = -1, lother = -50; L = 7, t = 5: a = -52,
    // b = -6; p = -6.
    EXPECT_EQ(all.levnote(2, 1), 94);
}

TEST_F(TwoLines, ALongerRestThanABreveTakesTheBrevesEntry) {
    voice(1, {{-1, 192}, {29, 16}});
    voice(2, {{-1, 16}});
    placeRest(1, 1, 1, 1, 0.0f);
    // lthis = -2, lother = 50 (a rest of another length); L = 8, t = 6:
    // a = 41, b = -8; p = -8.
    EXPECT_EQ(all.levnote(1, 1), 92);
}

}  // namespace
}  // namespace zvk::test
