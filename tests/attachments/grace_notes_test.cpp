// Grace-note groups: single notes and beamed groups before and after notes, slashes, accidentals, slurs and limits.
#include <gtest/gtest.h>

#include "attachments/grace.hpp"
#include "attachments/writer_fixture.hpp"
#include "common/records/bar_writer_state.hpp"
#include "common/records/note_side_lists.hpp"

namespace zvk::test {
namespace {

// Runs dograce on hand-built grace groups and compares the exact TeX text it appends. The fixture
// places one group at voice 1, note 1; group() gives it its notes, and grace() makes one call,
// whose text joined() returns without the accumulator's line ends. Groups, running octave and slur
// slots live in global records, so restart() between two calls empties the text but keeps what a
// test or dograce changed there. The base set-up must run first, because it sets the running
// octave to 0 and this one then raises it to 1.
class GraceTest : public WriterTest {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        comask.hdwidth = 6.0f;
        comoct.ioctave = 1;  // d and e below sit in the running octave
        comgrace.ngrgrp = 1;
        comgrace.ivxgr(1) = 1;
        comgrace.ipgr(1) = 1;
        comgrace.igr1(1) = 1;
        comgrace.multgr(1) = 1;
        comgrace.iupgr(1) = 1;
        barwork.graceshft(1) = 6.5f;
    }
    // The count and the levels are not compared with each other. Entries of levgr past the given
    // levels keep their old values, and so do accidentals, slashes and slur marks set earlier in
    // the test.
    void group(int notes, std::initializer_list<int> levels) {
        comgrace.ngrnote(1) = notes;
        int i = 1;
        for (int lev : levels) comgrace.levgr(i++) = lev;
    }
    // With the default empty flag word the group stands before its main note. The result is the
    // index dograce reports for the group it found, starting from 0 here.
    int grace(std::int32_t iposbm = 0, int levnote = 38, float durpos = 16.0f, bool isoctrst = false,
              int levmid = kTreble) {
        int igrace = 0;
        dograce(1, 1, line, len, levmid, igrace, iposbm, isoctrst, false, levnote, kTreble, 0, durpos);
        return igrace;
    }
    static std::int32_t kindA() {
        std::int32_t w = 0;
        setFlag(w, field::laftgra);
        return w;
    }
};

TEST_F(GraceTest, TwoBeamedGracesBeforeANote) {
    group(2, {37, 38});
    EXPECT_EQ(grace(), 1);
    // The three moves cancel, -6.5 + 6.0 + 0.5 = 0, so the main note keeps its place. The 6.0 is
    // the head width from the set-up.
    EXPECT_EQ(joined(), "\\settiny\\off{- 6.5pt}\\ibu0d5\\zqb0d\\off{6.0pt}\\tbu0\\zqb0e\\off{0.5pt}\\resetsize");
}

TEST_F(GraceTest, TwoBeamedGracesAfterTheNoteOfKindA) {
    group(2, {37, 38});
    grace(kindA());
    // Again the moves sum to zero, 8.0 + 6.0 - 14.0, and the closing \sk takes back the \bsk.
    EXPECT_EQ(joined(),
              "\\settiny\\off{ 8.0pt}\\bsk\\ibu0d5\\zqb0d\\off{6.0pt}\\tbu0\\zqb0e\\off{-14.0pt}\\sk\\resetsize");
}

TEST_F(GraceTest, SingleGraceBeforeAndOfKindA) {
    group(1, {37});
    grace();
    // The shift of 6.5 is rounded to 7 here, while the kind A form below does not show it at all.
    EXPECT_EQ(joined(), "\\shlft7{\\zcu d}");
    restart();
    grace(kindA());
    EXPECT_EQ(joined(), "\\gaft{1.5}{\\zcu d}");
}

struct ShiftCase {
    float shift;
    const char* opening;
};

class GraceShiftTest : public GraceTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(GraceShiftTest, SingleGraceShiftField) {
    group(1, {37});
    barwork.graceshft(1) = GetParam().shift;
    grace();
    EXPECT_EQ(joined(), std::string("\\shlft") + GetParam().opening + "\\zcu d}");
}

INSTANTIATE_TEST_SUITE_P(Cases, GraceShiftTest,
                         ::testing::Values(ShiftCase{9.4f, "9{"}, ShiftCase{9.5f, "{10}{"}, ShiftCase{99.4f, "{99}{"},
                                           ShiftCase{-0.6f, "0{"}));

TEST_F(GraceTest, ShiftAboveNinetyNineStops) {
    group(1, {37});
    // 99.5 is the first shift that would round to 100, just above the 99.4 accepted before.
    barwork.graceshft(1) = 99.5f;
    EXPECT_EQ(stopStatus([&] { grace(); }), 1);
    EXPECT_EQ(h.console(), " Call Dr. Yav if you really want grace note group > 99 pt\n");
}

TEST_F(GraceTest, SlashedSingleGrace) {
    group(1, {37});
    comgrace.islashgr(1) = 1;
    grace();
    EXPECT_EQ(joined(), "\\shlft7{\\grcu d\\off{-\\noteskip}}");
}

TEST_F(GraceTest, MultiplicityOfTheBeam) {
    group(2, {37, 38});
    comgrace.multgr(1) = 2;
    grace();
    EXPECT_TRUE(startsWith("\\settiny\\off{- 6.5pt}\\ibbu0d5")) << joined();
    restart();
    comgrace.multgr(1) = 0;  // written as a single beam
    grace();
    EXPECT_TRUE(startsWith("\\settiny\\off{- 6.5pt}\\ibu0d5")) << joined();
}

TEST_F(GraceTest, AccidentalWidensTheStepBeforeItsNote) {
    group(2, {37, 38});
    comgrace.naccgr(2) = 2;
    grace();
    // The accidental adds 2.4 to the step, 6.0 + 2.4 = 8.4, and the last move absorbs it: -6.5 +
    // 8.4 - 1.9 = 0. Over the wider step the beam slope drops from 5 to 3.
    EXPECT_EQ(joined(), "\\settiny\\off{- 6.5pt}\\ibu0d3\\zqb0d\\off{8.4pt}\\tbu0\\bigsh e\\zqb0e\\off{-1.9pt}\\resetsize");
}

TEST_F(GraceTest, AccidentalOnASingleAndTheFirstBeamedNote) {
    group(1, {37});
    comgrace.naccgr(1) = 1;
    grace();
    EXPECT_EQ(joined(), "\\shlft7{\\bigfl d\\zcu d}");
    restart();
    group(2, {37, 38});
    // The accidental of the first note survives restart(), so this group still has its flat. In
    // front of a kind A group it widens the opening move from 8.0 to 11.0.
    comgrace.naccgr(2) = 0;
    grace(kindA());
    EXPECT_TRUE(startsWith("\\settiny\\off{11.0pt}\\bsk\\ibu0d5\\bigfl d\\zq")) << joined();
}

TEST_F(GraceTest, ReducedStaffStepsButFullKindAShift) {
    comfig.ifullsz(1) = 0;
    group(2, {37, 38});
    grace();
    // The step shrinks to 0.8 * 6.0 = 4.8 and the last move becomes 1.7, so the sum stays zero.
    EXPECT_EQ(joined(), "\\settiny\\off{- 6.5pt}\\ibu0d5\\zqb0d\\off{4.8pt}\\tbu0\\zqb0e\\off{1.7pt}\\resetsize");
    restart();
    grace(kindA());
    EXPECT_TRUE(startsWith("\\settiny\\off{ 8.0pt}\\bsk")) << joined();
}

TEST_F(GraceTest, SlurredGroupBeforeItsNoteTakesTheOneFreeSlot) {
    group(1, {37});
    comgrace.islurgr(1) = 1;
    // Bit 5 is the one clear bit of the twelve. The written number counts down from the slot, 11 -
    // 5 = 6.
    comslur.isluruse = 4095 & ~(1 << 5);
    grace();
    EXPECT_EQ(joined(), "\\shlft7{\\islurd6d\\zcu d}");
    EXPECT_EQ(comslur.islurno, 5);
    EXPECT_EQ(comslur.isluruse, 4095 & ~(1 << 5));  // the bar writer ends it before any other start
}

TEST_F(GraceTest, SlurredPostScriptGroupBeforeAStemDownNote) {
    comslur.fontslur = false;
    group(1, {37});
    comgrace.islurgr(1) = 1;
    // Level 38 lies above the middle line, so the stem points down and a single grace gets the
    // offset -.8. A beamed group gets -.3 even before such a note.
    grace(0, 38, 16.0f);
    EXPECT_EQ(joined(), "\\shlft7{\\isd0d{-.8}\\zcu d}");
    restart();
    grace(0, 30, 16.0f);  // stem up: the short form
    EXPECT_EQ(joined(), "\\shlft7{\\isd0d{-.3}\\zcu d}");
    restart();
    group(2, {37, 38});
    grace();
    EXPECT_TRUE(startsWith("\\settiny\\off{- 6.5pt}\\ibu0d5\\isd0d{-.3}")) << joined();
}

TEST_F(GraceTest, ThirteenthSlurStops) {
    group(1, {37});
    comgrace.islurgr(1) = 1;
    comslur.isluruse = 4095;
    EXPECT_EQ(stopStatus([&] { grace(); }), 1);
    EXPECT_EQ(h.console(), "\n You defined the thirteenth slur, one too many!\n");
    EXPECT_EQ(h.log(), "\nYou defined the thirteenth slur, one too many!\n");
}

TEST_F(GraceTest, GroupOfKindWEndsTheSlurFromItsMainNote) {
    group(1, {37});
    comgrace.islurgr(1) = 1;
    // The slur was opened at the main note in slot 11, written as number 0. The flag word carries
    // that slot, and ending the slur must clear both its bit and the group's slur mark.
    comslur.isluruse = 1 << 11;
    std::int32_t w = 0;
    setFlag(w, field::laftgrw);
    setField(w, field::islotgr, 11);
    grace(w);
    EXPECT_EQ(joined(), "\\shlft7{\\zcu d\\tslur0d}");
    EXPECT_EQ(comslur.isluruse, 0);
    EXPECT_EQ(comgrace.islurgr(1), 0);
}

TEST_F(GraceTest, BeamedGroupOfKindAEndsTheSlurAtItsLastNote) {
    group(2, {37, 38});
    comgrace.islurgr(1) = 1;
    // A kind A group finds its slur through islurno instead of a slot in the flag word. Slot 10 is
    // written as 1.
    comslur.islurno = 10;
    comslur.isluruse = 1 << 10;
    grace(kindA());
    EXPECT_EQ(joined(),
              "\\settiny\\off{ 8.0pt}\\bsk\\ibu0d5\\zqb0d\\off{6.0pt}\\tbu0\\tslur1e\\zqb0e\\off{-14.0pt}\\sk\\resetsize");
    EXPECT_EQ(comslur.isluruse, 0);
}

TEST_F(GraceTest, KindAOneOctaveUpTransposes) {
    group(1, {44});
    grace(kindA());
    // Level 44 is seven levels above the plain d at 37, which gives one octave mark; the same
    // seven is then added to the transposition after the group.
    EXPECT_EQ(joined(), "\\gaft{1.5}{\\zcu{'d}}\\advance\\transpose7");
}

TEST_F(GraceTest, OctaveResetAtTheBarEnd) {
    group(1, {23});
    // Without the reset, the running octave 1 from the set-up would give two downward marks
    // instead of one upward.
    grace(0, 0, 0.0f, true, 23);
    EXPECT_EQ(joined(), "\\shlft7{\\zcu{'D}}");  // level 23 lies one octave above -2
}

TEST_F(GraceTest, MissingGroupStops) {
    // The only group now belongs to note 2, so the search for note 1 finds nothing.
    comgrace.ipgr(1) = 2;
    EXPECT_EQ(stopStatus([&] { grace(); }), 1);
    EXPECT_EQ(h.console(), " Problem finding grace index in dograce\n");
}

}  // namespace
}  // namespace zvk::test
