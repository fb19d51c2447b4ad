// PostScript slurs and ties: the tie form, switches, rests, curvatures, the start's stored level and MIDI.
#include <gtest/gtest.h>

#include "attachments/slurs.hpp"
#include "attachments/writer_fixture.hpp"
#include "common/records/midi_store.hpp"

namespace zvk::test {
namespace {

// Checks dopsslur, which writes the slur starts and ends of one note from the slur list, in
// PostScript mode. Tests add records first and then call slur() note by note; a start takes a
// slot, and its end looks it up, frees it and removes both records. Slots, running octave and tie
// data carry over between the calls, so the notes must be passed in order. The helper returns the
// slur top level the writer reports.
class PsSlurTest : public WriterTest {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        comslur.fontslur = false;
    }
    int slur(int levnote, int inote, float durpos = 16.0f) {
        int top = -1;
        dopsslur(levnote, inote, 1, 1, false, kTreble, line, len, ' ', top, durpos);
        return top;
    }
};

TEST_F(PsSlurTest, PlainTieIsWrittenInTheTieFormAndMerges) {
    commidi.ismidion = true;
    // Id 1 marks the plain tie, which gets the tie form without the tie flag. With MIDI on, its
    // level is also kept as a candidate for merging.
    addSlur({.start = true, .ip = 1, .lev = 30, .id = 1});
    addSlur({.start = false, .ip = 2, .lev = 30, .id = 1});
    EXPECT_EQ(slur(30, 1), 30);  // a downward start still gives its level
    EXPECT_EQ(comslm.ltiebeg(0), 30);
    // The test sets this by hand, since nothing here writes MIDI; the end's level is then noted
    // beside the start's.
    comslm.istieon(0) = true;
    slur(30, 2);
    EXPECT_EQ(comslm.ltieend(0), 30);
    EXPECT_EQ(written(), "\\tieforisd\\islurd0d\\tieforts\\tslur0d");
}

TEST_F(PsSlurTest, TieWithAnIdLetterHasTheTieFormButNoCandidate) {
    commidi.ismidion = true;
    addSlur({.start = true, .ip = 1, .lev = 30, .id = 'a', .tie = true});
    slur(30, 1);
    EXPECT_EQ(written(), "\\tieforisd\\islurd0d");
    EXPECT_EQ(comslm.ltiebeg(0), 0);
}

TEST_F(PsSlurTest, OneSwitchOnlyAndDottedInFrontOfAll) {
    const int k = addSlur({.start = true, .ip = 1, .lev = 38, .side = 'u', .tie = true, .dotted = true});
    // Both adjustment switches are set, but just the slur one is written.
    setFlag(all.islrec2(k), field::lpsadjs);
    setFlag(all.islrec2(k), field::lpsadjt);
    slur(38, 1);
    EXPECT_EQ(written(), "\\dotted\\tieforisu\\sluradjust\\isluru0{'e}");
}

TEST_F(PsSlurTest, StartOnARestStandsBesideTheMiddleLine) {
    addSlur({.start = true, .ip = 1, .lev = 0});
    // A rest has no level of its own, so the start uses 35 - 2 = 33. That level and the middle
    // line are stored for a restart after a system break.
    EXPECT_EQ(slur(0, 1), 33);
    EXPECT_EQ(written(), "\\islurd0g");
    EXPECT_EQ(getField(all.islrec3(1), field::islstlev), 33);
    EXPECT_EQ(getField(all.islrec3(1), field::islstncm), kTreble);
}

TEST_F(PsSlurTest, CurvatureOfTheStartIsWrittenAtTheEnd) {
    // The shape is given with the start but can be written only at the end, so it has to travel
    // from one record to the other. -2 is written as 2, and -9 as 6. The indices s, t and e are
    // valid only until the first call of slur(), because ended slurs leave the list.
    const int s = addSlur({.start = true, .ip = 1, .lev = 30});
    setFlag(all.islrec3(s), field::lslshape);
    storeValue(all.islrec3(s), field::islcurv, -2);
    addSlur({.start = false, .ip = 2, .lev = 30});
    const int t = addSlur({.start = true, .ip = 3, .lev = 30, .id = 'a'});
    setFlag(all.islrec3(t), field::lslshape);
    storeValue(all.islrec3(t), field::islcurv, 1);
    const int e = addSlur({.start = false, .ip = 4, .lev = 30, .id = 'a'});
    setFlag(all.islrec3(e), field::lslshape);
    storeValue(all.islrec3(e), field::islcurv, -9);  // the end's own shape wins
    for (int ip = 1; ip <= 4; ++ip) slur(30, ip);
    EXPECT_EQ(written(), "\\islurd0d\\psforts2\\tslur0d\\islurd0d\\psforts6\\tslur0d");
    EXPECT_EQ(all.nslrec, 0);
}

TEST_F(PsSlurTest, TieEndingOnAStemDownNoteMovesThreeTenths) {
    // The downward tie ends on a stem-down note and moves by -.3, while its start is not moved.
    // The upward tie starting on a stem-up note moves by .2.
    addSlur({.start = true, .ip = 1, .lev = 38, .side = 'd', .tie = true});
    addSlur({.start = false, .ip = 2, .lev = 38, .tie = true});
    addSlur({.start = true, .ip = 3, .lev = 30, .id = 'a', .side = 'u', .tie = true});
    slur(38, 1);
    slur(38, 2);
    slur(30, 3);
    EXPECT_EQ(written(), "\\tieforisd\\islurd0{'e}\\tieforts\\ts0e{-.3}\\tieforisu\\isu0{`d}{.2}");
}

TEST_F(PsSlurTest, DotOrnamentWithAnUpwardSlurOnAStemUpNoteIsNotMoved) {
    // Level 35 is the middle line, so the stem direction is fixed by flag instead of left to the
    // level.
    setFlag(all.marknote(1, 1), field::lstemfix);
    setFlag(all.marknote(1, 1), field::lstemup);
    setFlag(all.marknote(1, 2), field::lstemfix);
    setFlag(all.marknote(1, 2), field::lstemup);
    all.iornflg(1, 1) = 1 << 11;
    all.iornflg(1, 2) = 1 << 11;
    addSlur({.start = true, .ip = 1, .lev = 35, .side = 'u'});
    addSlur({.start = false, .ip = 2, .lev = 35});
    slur(35, 1);
    slur(35, 2);
    // The b is level 35 itself: the dot, bit 11, does not raise the slur.
    EXPECT_EQ(written(), "\\isu0{'b}{.8}\\tslur0b");
}

TEST_F(PsSlurTest, ThirteenthSlurAndBadEndStopAsInFontMode) {
    // Different ids keep the starts from pairing up, so twelve fill the slots and the last finds
    // none.
    for (int k = 0; k < 13; ++k) addSlur({.start = true, .ip = 1, .lev = 30, .id = 'a' + k});
    EXPECT_EQ(stopStatus([&] { slur(30, 1); }), 1);
    EXPECT_NE(h.console().find("You defined the thirteenth slur, one too many!"), std::string::npos);
    all.nslrec = 0;
    comslur.isluruse = 0;
    h.clearOutput();
    addSlur({.start = false, .ip = 1, .lev = 30});
    EXPECT_EQ(stopStatus([&] { slur(30, 1); }), 1);
    EXPECT_EQ(h.console(), " Bad place in doslur\n");
}

}  // namespace
}  // namespace zvk::test
