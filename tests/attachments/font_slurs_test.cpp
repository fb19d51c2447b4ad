// Font slurs and ties: starts and ends, slots, corrections, the bar-number raise, MIDI tie candidates, errors.
#include <gtest/gtest.h>

#include "attachments/slurs.hpp"
#include "attachments/writer_fixture.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/system_sums.hpp"

namespace zvk::test {
namespace {

class FontSlurTest : public WriterTest {
protected:
    // Runs doslur for one note of voice 1 and returns the level it reports for a slur above, 0 in
    // the tests with slurs below. The -1 shows whether doslur sets it. line and len carry over
    // between calls, so written() gives the text of all notes so far.
    int slur(int levnote, int inote, float durpos = 16.0f, bool lbmopen = false, char ulbeam = ' ') {
        int top = -1;
        doslur(levnote, inote, 1, 1, lbmopen, kTreble, line, len, ulbeam, top, durpos);
        return top;
    }
};

TEST_F(FontSlurTest, SlurBelowStemUpNotesStartsAndEnds) {
    addSlur({.start = true, .ip = 1, .lev = 30});
    addSlur({.start = false, .ip = 2, .lev = 32});
    EXPECT_EQ(slur(30, 1), 0);
    EXPECT_EQ(written(), "\\islurd0d");
    // Slot 0 is marked by bit 11 of isluruse. The end must clear the bit and take both records off
    // the list, or later slurs would run out of slots.
    EXPECT_EQ(comslur.isluruse, 1 << 11);
    EXPECT_EQ(slur(32, 2), 0);
    EXPECT_EQ(written(), "\\islurd0d\\tslur0f");
    EXPECT_EQ(comslur.isluruse, 0);
    EXPECT_EQ(all.nslrec, 0);
}

TEST_F(FontSlurTest, SlurAboveStemDownNotesRaisesTheBarNumberUntilItEnds) {
    addSlur({.start = true, .ip = 1, .lev = 38});
    addSlur({.start = false, .ip = 2, .lev = 40});
    // Level 38 lies above the middle line, so the stem is down and the slur goes above. The level
    // is returned and also kept in levupsl together with the slur's id, 32 for an unnamed one.
    EXPECT_EQ(slur(38, 1), 38);
    EXPECT_EQ(comsln.levupsl, 38);
    EXPECT_EQ(comsln.idupsl, 32);
    EXPECT_TRUE(flagOn(all.islrec1(1), field::lslup));
    // The end still reports its own level, 40, although levupsl is cleared by the same call.
    EXPECT_EQ(slur(40, 2), 40);
    EXPECT_EQ(written(), "\\isluru0{'e}\\tslur0g");
    EXPECT_EQ(comsln.levupsl, 0);
}

TEST_F(FontSlurTest, StemSideCorrectionsGiveOffsets) {
    // Typed up on a stem-up note: +8 tenths at the start; typed down and
    // ending on a stem-down note: -8 tenths at the end.
    addSlur({.start = true, .ip = 1, .lev = 30, .side = 'u'});
    addSlur({.start = false, .ip = 2, .lev = 30});
    // All four records are listed before the first note is written, so each call has to pick those
    // of its own note. Slot 0 serves both slurs because the first has ended by note 3.
    addSlur({.start = true, .ip = 3, .lev = 38, .id = 'a', .side = 'd'});
    addSlur({.start = false, .ip = 4, .lev = 38, .id = 'a'});
    slur(30, 1);
    slur(30, 2);
    slur(38, 3);
    slur(38, 4);
    EXPECT_EQ(written(), "\\isu0d{.8}\\tslur0d\\islurd0{'e}\\ts0e{-.8}");
}

TEST_F(FontSlurTest, TieShapeMovesBothEnds) {
    addSlur({.start = true, .ip = 1, .lev = 30, .tie = true});
    addSlur({.start = false, .ip = 2, .lev = 30, .tie = true});
    slur(30, 1);
    slur(30, 2);
    // Side d: one level up and +8 at the start; one level up and -8 at the
    // end (the stem is up).
    EXPECT_EQ(written(), "\\isd0e{.8}\\ts0e{-.8}");
}

TEST_F(FontSlurTest, SlotsAreHandedOutLowestNumberFirstAndReused) {
    addSlur({.start = true, .ip = 1, .lev = 30, .id = 'a'});
    addSlur({.start = true, .ip = 1, .lev = 30, .id = 'b'});
    // Ending a frees slot 0 while b holds slot 1, so c gets 0 and not 2. Both records of a leave
    // the list and the rest close up, which moves b to place 1 and c to place 2.
    addSlur({.start = false, .ip = 2, .lev = 30, .id = 'a'});
    addSlur({.start = true, .ip = 3, .lev = 30, .id = 'c'});
    slur(30, 1);
    slur(30, 2);
    slur(30, 3);
    EXPECT_EQ(written(), "\\islurd0d\\islurd1d\\tslur0d\\islurd0d");
    EXPECT_EQ(all.nslrec, 2);  // b and c stay open
    EXPECT_EQ(getField(all.islrec1(1), field::islid), 'b');
    EXPECT_EQ(getField(all.islrec1(2), field::islid), 'c');
}

TEST_F(FontSlurTest, ElevenAndTwelveAreBracedAndTheThirteenthStops) {
    // Thirteen different ids at one note need slots 0 to 12, but the last slot is 11. Numbers from
    // 10 on need braces because an undelimited TeX argument takes only one token.
    for (int k = 0; k < 13; ++k) addSlur({.start = true, .ip = 1, .lev = 30, .id = 'a' + k});
    const int status = stopStatus([&] { slur(30, 1); });
    EXPECT_EQ(status, 1);
    // The text of the twelve slurs before the stop is still in the line and can be checked.
    const std::string w = written();
    EXPECT_NE(w.find("\\islurd9d\\islurd{10}d\\islurd{11}d"), std::string::npos) << w;
    EXPECT_EQ(h.console(), "\n You defined the thirteenth slur, one too many!\n");
    EXPECT_EQ(h.log(), "\nYou defined the thirteenth slur, one too many!\n");
}

TEST_F(FontSlurTest, TieBesideAnUnnamedSlurMovesAwayFromTheNote) {
    setFlag(all.marknote(1, 1), field::ltienote);
    // Id 1 is the tie and id 32 the unnamed slur. Both lie below the note, so away from it means
    // down: the tie is written at c, one level under the slur's d.
    addSlur({.start = true, .ip = 1, .lev = 30, .id = 1});
    addSlur({.start = true, .ip = 1, .lev = 30, .id = 32});
    slur(30, 1);
    EXPECT_EQ(written(), "\\islurd0c\\islurd1d");
}

TEST_F(FontSlurTest, EndOnARestTakesTheStartLevel) {
    addSlur({.start = true, .ip = 1, .lev = 30});
    // A rest has no level of its own, so the record holds 0. The end is written at d, the 30
    // remembered from the start.
    addSlur({.start = false, .ip = 2, .lev = 0});
    slur(30, 1);
    slur(0, 2);
    EXPECT_EQ(written(), "\\islurd0d\\tslur0d");
}

TEST_F(FontSlurTest, RightShiftedChordNoteBelowTheTopGetsTenTenths) {
    setFlag(all.iposbm(1, 1), field::lchord);
    // The chord's range is set by hand because no chord set-up runs here. Level 33 lies between 30
    // and 37, so the shifted head is not the top one and the start moves right by 1.0.
    comtrill.levcrdmin = 30;
    comtrill.levcrdmax = 37;
    const int k = addSlur({.start = true, .ip = 1, .lev = 33});
    setFlag(all.islrec2(k), field::lslcrd);
    // The value 2 marks the head as shifted to the right.
    setField(all.islrec2(k), field::islcrdsh, 2);
    slur(30, 1);
    EXPECT_EQ(written(), "\\isd0g{1.0}");
}

TEST_F(FontSlurTest, DotOrnamentClearanceOnTheHeadSideOnly) {
    // Stem forced up on the middle line, ornament ".".
    setFlag(all.marknote(1, 1), field::lstemfix);
    setFlag(all.marknote(1, 1), field::lstemup);
    all.iornflg(1, 1) = 1 << 11;
    // With the stem up the head side is below, where the dot sits: that slur goes down two levels,
    // from b to g. The slur on the stem side keeps its level and gets only the sideways .8.
    addSlur({.start = true, .ip = 1, .lev = 35, .side = 'd'});
    addSlur({.start = true, .ip = 1, .lev = 35, .id = 'a', .side = 'u'});
    slur(35, 1);
    EXPECT_EQ(written(), "\\islurd0g\\isu1{'b}{.8}");
}

TEST_F(FontSlurTest, DottedSlurMarksOnlyItsStart) {
    addSlur({.start = true, .ip = 1, .lev = 30, .dotted = true});
    addSlur({.start = false, .ip = 2, .lev = 32, .dotted = true});
    slur(30, 1);
    slur(32, 2);
    EXPECT_EQ(written(), "\\dotted\\islurd0d\\tslur0f");
}

TEST_F(FontSlurTest, ShapesAtTheEnd) {
    addSlur({.start = true, .ip = 1, .lev = 30});
    const int e = addSlur({.start = false, .ip = 2, .lev = 30});
    setFlag(all.islrec3(e), field::lslshape);
    // The shape is stored with the end record and written just before the closing macro. The
    // curvature takes the sign of the slur's side: 3 becomes -3 for the slur below and stays 3 for
    // the one above.
    storeValue(all.islrec3(e), field::islcurv, 3);
    addSlur({.start = true, .ip = 3, .lev = 38, .id = 'a'});
    const int f = addSlur({.start = false, .ip = 4, .lev = 38, .id = 'a'});
    std::int32_t& w3 = all.islrec3(f);
    setFlag(w3, field::lslshape);
    // The colon flag selects \curve, which takes the curvature and the two middle values as the
    // digits 3, 1 and 2.
    setFlag(w3, field::lslcolon);
    storeValue(w3, field::islcurv, 3);
    setField(w3, field::islmid1, 1);
    setField(w3, field::islmid2, 2);
    slur(30, 1);
    slur(30, 2);
    slur(38, 3);
    slur(38, 4);
    EXPECT_EQ(written(), "\\islurd0d\\midslur{-3}\\tslur0d\\isluru0{'e}\\curve312\\tslur0e");
}

// A slur between two notes of the same level, followed by the tie state expected after its end.
struct MidiCase {
    int id;
    int endAccidental;
    int ltiebeg;
    int ltieend;
    bool istieon;
};

class FontSlurMidiTest : public FontSlurTest, public ::testing::WithParamInterface<MidiCase> {};

TEST_P(FontSlurMidiTest, TieCandidates) {
    const MidiCase c = GetParam();
    commidi.ismidion = true;
    // Puts the voice on channel 0, which is the index of the tie tables checked below.
    commidi.ichanline(1, 1) = 0;
    addSlur({.start = true, .ip = 1, .lev = 30, .id = c.id});
    addSlur({.start = false, .ip = 2, .lev = 30, .id = c.id});
    slur(30, 1);
    comslm.istieon(0) = comslm.ltiebeg(0) > 0;  // what the MIDI note writer does at the first note
    // Set between the two calls so that the start is handled before the accidental exists. With 2
    // here the candidate level 30 goes back to 0 and the tie is turned off.
    setField(all.iaccflg(1, 2), field::iaccnt, c.endAccidental);
    slur(30, 2);
    EXPECT_EQ(comslm.ltiebeg(0), c.ltiebeg);
    EXPECT_EQ(comslm.ltieend(0), c.ltieend);
    EXPECT_EQ(comslm.istieon(0), c.istieon);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontSlurMidiTest,
                         ::testing::Values(MidiCase{32, 0, 30, 30, true},  // unnamed slur, same level: merges
                                           MidiCase{32, 2, 0, 0, false},   // an accidental drops the candidate
                                           MidiCase{1, 0, 0, 0, false}));  // "t" takes no part in font mode

TEST_F(FontSlurTest, StartOnARestStops) {
    // Level 0 marks a rest. An end may stand on one, but a start has no other level to fall back
    // on and stops the run with status 1.
    addSlur({.start = true, .ip = 1, .lev = 0});
    EXPECT_EQ(stopStatus([&] { slur(0, 1); }), 1);
    EXPECT_EQ(h.console(), "\n Cannot start slur on a rest\n");
    EXPECT_EQ(h.log(), "Cannot start slur on a rest\n");
}

TEST_F(FontSlurTest, EndWithoutStartStops) {
    addSlur({.start = false, .ip = 1, .lev = 30});
    EXPECT_EQ(stopStatus([&] { slur(30, 1); }), 1);
    EXPECT_EQ(h.console(), " Bad place in doslur\n");
    // This stop writes to the console only, unlike the other errors tested here.
    EXPECT_EQ(h.log(), "");
}

TEST_F(FontSlurTest, LongPiecesKeepTheListSmall) {
    // Many slurs one after another: each pair leaves the list at its end.
    for (int ip = 1; ip <= 200; ip += 2) {
        addSlur({.start = true, .ip = 1, .lev = 30});
        addSlur({.start = false, .ip = 2, .lev = 30});
        slur(30, 1);
        slur(30, 2);
        // Checked in every round, so that one record left behind is found at once and not only
        // when the list fills.
        ASSERT_EQ(all.nslrec, 0);
    }
}

// The three switches of endslur and the macro expected for a slur end at level 30 in slot 0.
struct EndslurCase {
    bool stemup;
    bool grdown;
    bool font;
    const char* text;
};

class EndslurTest : public WriterTest, public ::testing::WithParamInterface<EndslurCase> {};

TEST_P(EndslurTest, ClosingMacro) {
    const EndslurCase c = GetParam();
    endslur(c.stemup, c.grdown, 30, 0, 11, 0, kTreble, line, len, c.font);
    EXPECT_EQ(written(), c.text);
}

// The sideways offset appears only when both stemup and grdown are false. Its size then depends on
// the slur type: .6 to the left for font slurs and .8 otherwise.
INSTANTIATE_TEST_SUITE_P(Cases, EndslurTest,
                         ::testing::Values(EndslurCase{false, false, true, "\\ts0d{-.6}"},
                                           EndslurCase{false, false, false, "\\ts0d{-.8}"},
                                           EndslurCase{true, false, true, "\\tslur0d"},
                                           EndslurCase{false, true, false, "\\tslur0d"}));

}  // namespace
}  // namespace zvk::test
