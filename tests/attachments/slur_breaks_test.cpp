// PostScript slurs and ties across a system break: the ending lines, the restart lines, shapes, staves and clefs.
#include <gtest/gtest.h>

#include "attachments/slur_breaks.hpp"
#include "attachments/writer_fixture.hpp"

namespace zvk::test {
namespace {

// Checks linebreakties, which ends the open PostScript slurs and ties before a system break and
// starts them again after it. OpenSlur() builds a slur as if an earlier note had started it, with
// its slot taken and its start level stored, because the break lines get their pitch from that.
// BreakLines() calls the writer with true for the endings and then with false for the restarts;
// the order matters, as the first pass also uses up the slur's shape.
class SlurBreakTest : public WriterTest {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        comslur.fontslur = false;
    }
    // An open slur in slot s, started at the level with the middle line.
    int openSlur(int s, const SlurSpec& spec, int stlev, int ncm = kTreble) {
        const int j = addSlur(spec);
        setField(all.islrec1(j), field::islslot, s);
        setField(all.islrec1(j), field::islip, 0);
        setField(all.islrec3(j), field::islstlev, stlev);
        setField(all.islrec3(j), field::islstncm, ncm);
        comslur.isluruse |= 1 << s;
        return j;
    }
    std::string breakLines() {
        linebreakties(true);
        linebreakties(false);
        return written();
    }
};

TEST_F(SlurBreakTest, SlurAndTieEndAndRestartInSlotOrder) {
    openSlur(11, {.lev = 30}, 30);
    // Added second, but slot 10 comes before slot 11 in both passes. The numbers are 11 minus the
    // slot, so this tie is 1 and the slur 0.
    openSlur(10, {.lev = 30, .id = 1, .side = 'u'}, 30);
    // With 3 left in force the d would carry downward marks.
    comoct.ioctave = 3;  // the pitch is made as at a note group's start
    EXPECT_EQ(breakLines(),
              "\\znotes\\roffset{-.4}{\\ttie1}\\en%\n"
              "\\znotes\\roffset{-.4}{\\tslur0{d}}\\en%\n"
              "\\znotes\\off{-\\afterruleskip}\\tieforisu\\isu1{d}{-1.2}\\off{\\afterruleskip}\\en%\n"
              "\\znotes\\off{-\\afterruleskip}\\isd0{d}{-.7}\\off{\\afterruleskip}\\en%\n");
}

TEST_F(SlurBreakTest, ShapeIsWrittenAtTheFirstBreakOnly) {
    const int j = openSlur(11, {.lev = 30}, 30);
    setFlag(all.islrec3(j), field::lslshape);
    storeValue(all.islrec3(j), field::islcurv, 3);
    linebreakties(true);
    linebreakties(false);
    // The second ending has no \psforts, so a slur over several systems is shaped on its first
    // piece alone.
    linebreakties(true);
    EXPECT_EQ(written(),
              "\\znotes\\roffset{-.4}{\\psforts3\\tslur0{d}}\\en%\n"
              "\\znotes\\off{-\\afterruleskip}\\isd0{d}{-.7}\\off{\\afterruleskip}\\en%\n"
              "\\znotes\\roffset{-.4}{\\tslur0{d}}\\en%\n");
}

TEST_F(SlurBreakTest, CurvatureOutsideTheDigitsIsLimitedToSix) {
    const int j = openSlur(11, {.lev = 30}, 30);
    setFlag(all.islrec3(j), field::lslshape);
    // The sign is dropped in the text: -2 gives \psforts2.
    storeValue(all.islrec3(j), field::islcurv, -2);
    linebreakties(true);
    EXPECT_EQ(written(), "\\znotes\\roffset{-.4}{\\psforts2\\tslur0{d}}\\en%\n");
}

TEST_F(SlurBreakTest, BreakAdjustmentsMoveEachPart) {
    const int j = openSlur(11, {.lev = 30}, 30);
    std::int32_t& w4 = all.islrec4(j);
    // The first pair moves the ending and the second the restart, levels directly and horizontal
    // shifts in tenths. The ending goes from d to e and from -.4 to -.4 + .5 = .1; the restart
    // goes to c and to -.7 + 2.0 = 1.3.
    storeValue(w4, field::islsv1, 1);
    storeValue(w4, field::islsh1, 5);
    storeValue(w4, field::islsv2, -1);
    storeValue(w4, field::islsh2, 20);
    EXPECT_EQ(breakLines(),
              "\\znotes\\roffset{.1}{\\tslur0{e}}\\en%\n"
              "\\znotes\\off{-\\afterruleskip}\\isd0{c}{1.3}\\off{\\afterruleskip}\\en%\n");
}

TEST_F(SlurBreakTest, SecondVoiceOfTheThirdStaffInBassClef) {
    all.nstaves = 3;
    all.sepstaff(1) = '|';
    all.sepstaff(2) = '&';
    // The separators of the staves below are written first, here | and &, and then \nextvoice
    // selects the second voice. In bass clef the pitch counts from two octaves down, so D gets one
    // upward mark.
    openSlur(11, {.lev = 23, .staff = 3, .kv = 2}, 23, 23);
    linebreakties(true);
    EXPECT_EQ(written(), "\\znotes|&\\nextvoice\\roffset{-.4}{\\tslur0{{'D}}}\\en%\n");
}

TEST_F(SlurBreakTest, NothingIsWrittenInADryPass) {
    // The slur is open, so texout alone keeps the body empty.
    comlast.texout = 0;
    openSlur(11, {.lev = 30}, 30);
    linebreakties(true);
    EXPECT_TRUE(bodyFile.records().empty());
}

}  // namespace
}  // namespace zvk::test
