// Grace-note groups of the second pass: the group list, the marks on the main note and the grace levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/constant_tables.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/pass2_setup.hpp"
#include "reader/per_note_store.hpp"
#include "reader/read_grace.hpp"
#include "reader/reader_position.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// Two staves; voice ivx of staff iv has read nn notes; the running pitch is levcur.
void setVoice(int ivx, int iv, int nn, int levcur) {
    // The staff is passed separately from the voice because the second line of a staff has a voice
    // number above nstaves: with two staves, voice 3 is the second line of staff 1.
    all.nstaves = 2;
    commvl.ivx = ivx;
    all.iv = iv;
    all.nn(ivx) = nn;
    comnotes.levcur = levcur;
}

// These three read flags of the main note, which are spread over separate arrays; the group list
// itself is checked through comgrace.
bool mark(int ivx, int ip, BitField f) { return flagOn(all.marknote(ivx, ip), f); }
bool pos(int ivx, int ip, BitField f) { return flagOn(all.iposbm(ivx, ip), f); }
bool orn(int ivx, int ip, BitField f) { return flagOn(all.iornflg(ivx, ip), f); }

TEST(GraceGroups, AGroupBeforeANoteLeadsThePitchFromNoteToNote) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "G3a b c d", 1));
    setVoice(1, 1, 1, 29);  // after a c in octave 4
    // The argument is the last note read, so the group belongs to the next one, 1 + 1 = 2, which
    // need not exist yet. The count 3 ends the group after the c, leaving the d to be read as an
    // ordinary note.
    readGraceItem(1);
    ASSERT_EQ(comgrace.ngrgrp, 1);
    EXPECT_EQ(comgrace.ivxgr(1), 1);
    EXPECT_EQ(comgrace.ipgr(1), 2);
    EXPECT_EQ(comgrace.ngrnote(1), 3);
    EXPECT_EQ(comgrace.igr1(1), 1);
    EXPECT_EQ(comgrace.multgr(1), 1);
    EXPECT_EQ(comgrace.iupgr(1), 1);
    EXPECT_EQ(comgrace.islurgr(1), 0);
    EXPECT_EQ(comgrace.islashgr(1), 0);
    // Each note takes the octave nearest the one before it. From c at 29 the a is 27, two steps
    // down, rather than 34, five steps up; b and c then follow at 28 and 29.
    EXPECT_EQ(comgrace.levgr(1), 27);  // the a below the c
    EXPECT_EQ(comgrace.levgr(2), 28);
    EXPECT_EQ(comgrace.levgr(3), 29);
    EXPECT_EQ(comnotes.levcur, 29);
    EXPECT_EQ(all.iccol, 8);  // the blank after the last grace note
    EXPECT_TRUE(mark(1, 2, field::lgrace));
    EXPECT_FALSE(mark(1, 1, field::lgrace));
    EXPECT_EQ(comnotes.levlast(1, 1), 29);  // untouched: the voice had a note
}

TEST(GraceGroups, AfterGraceGroupsMarkTheCurrentNoteInEitherOrder) {
    // The kind letter, the slur letter and the count are accepted in either order and must give
    // the same result.
    for (const char* text : {"GAs2d e ", "GsA2d e "}) {
        SCOPED_TRACE(text);
        test::Harness h;
        ASSERT_TRUE(test::placeReader(h, text, 1));
        setVoice(1, 1, 2, 29);
        readGraceItem(2);
        // With A the group belongs to the note already read, so the number stays 2 and note 3 must
        // not be marked.
        EXPECT_EQ(comgrace.ipgr(1), 2);
        EXPECT_EQ(comgrace.ngrnote(1), 2);
        EXPECT_EQ(comgrace.islurgr(1), 1);
        EXPECT_TRUE(mark(1, 2, field::lgrace));
        EXPECT_FALSE(mark(1, 3, field::lgrace));
        EXPECT_TRUE(pos(1, 2, field::laftgra));
        EXPECT_FALSE(pos(1, 2, field::laftgrw));
        EXPECT_TRUE(orn(1, 2, field::lgrslur));
        EXPECT_EQ(comgrace.levgr(1), 30);
        EXPECT_EQ(comgrace.levgr(2), 31);
    }
}

TEST(GraceGroups, TheKindWReplacesTheKindA) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "GWa ", 1));
    setVoice(1, 1, 2, 29);
    // Sets the other kind by hand first. The W group has to clear it as well as set its own flag,
    // or the note would carry both kinds at once.
    setFlag(all.iposbm(1, 2), field::laftgra);
    readGraceItem(2);
    EXPECT_TRUE(pos(1, 2, field::laftgrw));
    EXPECT_FALSE(pos(1, 2, field::laftgra));
    EXPECT_FALSE(orn(1, 2, field::lgrslur));  // not slurred
}

TEST(GraceGroups, OptionsOfTheGroup) {
    test::Harness h;
    // The letters m and X each take a number of their own, so the 2 belongs to m and is not the
    // group size. With no count given the group has one note.
    ASSERT_TRUE(test::placeReader(h, "Gm2lxuX1.5a ", 1));
    setVoice(1, 1, 1, 29);
    readGraceItem(1);
    EXPECT_EQ(comgrace.multgr(1), 2);
    EXPECT_EQ(comgrace.iupgr(1), 0);
    EXPECT_EQ(comgrace.islashgr(1), 1);
    EXPECT_FLOAT_EQ(comgrace.xspgr(1), 1.5f);
    EXPECT_EQ(comgrace.ngrnote(1), 1);
    EXPECT_EQ(comgrace.levgr(1), 27);
    EXPECT_EQ(all.iccol, 12);
}

TEST(GraceGroups, TheGroupSizeIsTheNearestIntegerOfItsNumber) {
    test::Harness h;
    // Cutting 1.6 down to 1 would end the group after the a and leave the b to be read as a main
    // note.
    ASSERT_TRUE(test::placeReader(h, "G1.6a b ", 1));
    setVoice(1, 1, 1, 29);
    readGraceItem(1);
    EXPECT_EQ(comgrace.ngrnote(1), 2);
    EXPECT_EQ(comgrace.levgr(2), 28);
}

// naccgr is 0 without an accidental and 1, 2 or 3 for f, s or n. A second letter gives 5 after f,
// whether it is s or f, so the code does not tell which one it was.
struct LevelCase {
    const char* text;
    int levcur;   // before the group
    int itransp;
    int level;    // of the grace note
    int naccgr;
};

TEST(GraceNotes, LevelsAndAccidentals) {
    // A plus or minus first moves the running pitch by 7 and the nearest octave is then taken from
    // there. For Ga+ the base is 29 + 7 = 36 and the nearest a is 34; for Ga- the base is 22 and
    // the result is 20. With an octave digit the running pitch has no effect, as the rows from 29
    // and 50 show.
    const std::vector<LevelCase> cases = {
        {"Ga ", 29, 0, 27, 0},
        {"Ga4 ", 29, 0, 34, 0},  // an octave digit wins over the running pitch
        {"Ga4 ", 50, 0, 34, 0},
        {"Ga4 ", 29, 2, 36, 0},  // plus the transposition
        {"Ga+ ", 29, 0, 34, 0},  // the base goes up an octave before the rule
        {"Ga- ", 29, 0, 20, 0},
        {"Ga++ ", 29, 0, 41, 0},
        {"Gaf ", 29, 0, 27, 1},
        {"Gas ", 29, 0, 27, 2},
        {"Gan ", 29, 0, 27, 3},
        {"Gafs ", 29, 0, 27, 5},  // a second accidental letter
        {"Gaff ", 29, 0, 27, 5},
        {"Gg5s ", 29, 0, 40, 2},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.levcur));
        test::Harness h;
        ASSERT_TRUE(test::placeReader(h, c.text, 1));
        setVoice(1, 1, 1, c.levcur);
        comtrans.itransp = c.itransp;
        readGraceItem(1);
        EXPECT_EQ(comgrace.levgr(1), c.level);
        // The running pitch takes the final level, transposition included, because the next note
        // is placed relative to it.
        EXPECT_EQ(comnotes.levcur, c.level);
        EXPECT_EQ(comgrace.naccgr(1), c.naccgr);
    }
}

TEST(GraceGroups, AtTheStartOfALineTheLevelComesFromTheStaffLineAndGoesBackToIt) {
    struct Case {
        const char* text;
        int ivx;    // 1: first line of staff 1; 3: its second line
        int first;  // level of the first grace note
        int last;
    };
    const std::vector<Case> cases = {
        {"G2d e ", 1, 37, 38},
        {"G2d e ", 3, 23, 24},
        {"G2d+ e ", 1, 44, 45},  // the shift counts from the line's last level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " voice " + std::to_string(c.ivx));
        test::Harness h;
        ASSERT_TRUE(test::placeReader(h, c.text, 1));
        // With no note read yet, the level must come from levlast. Taken from 60, the d would land
        // on 58 instead of 37 or 23.
        setVoice(c.ivx, 1, 0, 60);  // levcur is stale at a line's start
        comnotes.levlast(1, 1) = 36;
        comnotes.levlast(1, 2) = 22;
        readGraceItem(0);
        EXPECT_EQ(comgrace.ipgr(1), 1);
        EXPECT_TRUE(mark(c.ivx, 1, field::lgrace));
        EXPECT_EQ(comgrace.levgr(1), c.first);
        EXPECT_EQ(comgrace.levgr(2), c.last);
        const int kv = c.ivx > all.nstaves ? 2 : 1;
        EXPECT_EQ(comnotes.levlast(1, kv), c.last);
        // 3 - kv is the other line of the staff, whose last level must stay as it was.
        EXPECT_EQ(comnotes.levlast(1, 3 - kv), kv == 1 ? 22 : 36);
    }
}

TEST(GraceGroups, ASecondGroupStartsAfterTheFirstGroupsNotes) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "G3a b c G2d e ", 1));
    setVoice(2, 2, 1, 29);
    readGraceItem(1);
    // Moves to the second G, and the note count goes up by hand in place of a main note between
    // the two groups.
    all.iccol = 9;
    all.nn(2) = 2;
    readGraceItem(2);
    ASSERT_EQ(comgrace.ngrgrp, 2);
    // The notes of all groups share one running list. The second group starts at the first one's
    // start plus its size, 1 + 3 = 4, and its notes are 4 and 5.
    EXPECT_EQ(comgrace.igr1(2), 4);
    EXPECT_EQ(comgrace.ipgr(2), 3);
    EXPECT_EQ(comgrace.ivxgr(2), 2);
    EXPECT_EQ(comgrace.levgr(4), 30);
    EXPECT_EQ(comgrace.levgr(5), 31);
}

TEST(GraceGroups, InsideAnXtupletTheGroupGoesBeforeTheNoteBeingRead) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "Ga ", 1));
    // The count already includes the open note, so the target has to come from the argument, 2 + 1
    // = 3. Counting on from nn would give 4, a note too far.
    setVoice(1, 1, 3, 29);  // note 3 is the xtuplet note just opened
    readGraceItem(2);
    EXPECT_EQ(comgrace.ipgr(1), 3);
    EXPECT_TRUE(mark(1, 3, field::lgrace));
    EXPECT_EQ(all.nn(1), 3);
}

TEST(GraceFailures, AnAfterGraceGroupBeforeTheVoicesFirstNoteIsRefused) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "GAa ", 1));
    setVoice(1, 1, 0, 29);
    // An after-grace group needs a current note, and with note 0 there is none to mark.
    EXPECT_EQ(test::stopStatus([] { readGraceItem(0); }), 1);
    EXPECT_NE(h.console().find("needs a note before it"), std::string::npos);
}

TEST(GraceFailures, TheEndOfTheInputInsideTheGroupKeepsWhatWasRead) {
    test::Harness h;
    // The 125 blanks put the only grace note in column 128, with no input after it. The group
    // keeps its announced size 3 although just the first level was read, so ngrnote alone does not
    // prove that every note is there.
    ASSERT_TRUE(test::placeReader(h, std::string(125, ' ') + "G3a", 126));
    setVoice(1, 1, 1, 29);
    readGraceItem(1);
    EXPECT_TRUE(comget.endinput);
    EXPECT_EQ(comgrace.ngrnote(1), 3);
    EXPECT_EQ(comgrace.levgr(1), 27);
}

TEST(GraceLists, OneGroupOrNotePastTheCapacityEndsTheRunNamingTheList) {
    struct Case {
        int ngrgrp;
        int lastFirst;  // igr1 of the last group
        int lastCount;  // its notes
        const char* table;
    };
    // The first case has no room for another group. In the second the last group ends at
    // kGraceNotes - 1, so the new one starts in the last place and its second note is past the
    // end.
    const std::vector<Case> cases = {
        {kGraceGroups, 1, 1, "ivxgr"},
        {1, kGraceNotes - 1, 1, "naccgr"},  // a group of two needs notes 74 and 75
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        test::Harness h;
        ASSERT_TRUE(test::placeReader(h, "G2a b ", 1));
        setVoice(1, 1, 1, 29);
        // The place of a new group is worked out from the last group alone, so setting its start
        // and size is enough to make the lists look full.
        comgrace.ngrgrp = c.ngrgrp;
        comgrace.igr1(c.ngrgrp) = c.lastFirst;
        comgrace.ngrnote(c.ngrgrp) = c.lastCount;
        EXPECT_EQ(test::stopStatus([] { readGraceItem(1); }), 1);
        EXPECT_NE(h.console().find(c.table), std::string::npos);
    }
}

// Reads the header and the first input block of a two-staff piece as the second pass does.
void readFirstBlock(test::Harness& h, const std::string& music) {
    h.load("2 2 4 4 4 4 0 0 1 1 20 0.0\nPiano\nBass\ntb\n./\n" + music);
    // The pass is set up before the block, and only then is the block read. A failed assertion
    // here leaves just this helper, so the calling test would still go on to its own checks.
    startSecondPass(false, HandoverStart{});
    startInputBlock2();
    ASSERT_TRUE(readInputBlock());
}

TEST(GraceBlocks, TheNextNoteIsPlacedNearestTheLastGraceNote) {
    test::Harness h;
    readFirstBlock(h, "c4 G2a4 b c d e /\nc4 d e f /\n");
    // The octave digit puts the a on 34 and the b follows at 35, so the next main note c lands on
    // 36. Placed from the first c at 29, it would have stayed on 29.
    EXPECT_EQ(comgrace.levgr(1), 34);
    EXPECT_EQ(comgrace.levgr(2), 35);
    EXPECT_EQ(all.levnote(1, 2), 36);  // the c above the b
    EXPECT_EQ(comgrace.ipgr(1), 2);
}

TEST(GraceBlocks, AGroupOpeningALineStartsFromThatLinesLastLevel) {
    test::Harness h;
    readFirstBlock(h, "c4 d e f /\nGd c4 d e f /\n");
    EXPECT_EQ(comgrace.ivxgr(1), 2);
    // The group is read before its line has a note, so it points at note 1 in advance. That note
    // then takes its pitch from the grace note: from d at 30 down to c at 29.
    EXPECT_EQ(comgrace.ipgr(1), 1);
    EXPECT_EQ(comgrace.levgr(1), 30);  // from the start level of staff 2
    EXPECT_EQ(all.levnote(2, 1), 29);
    EXPECT_TRUE(flagOn(all.marknote(2, 1), field::lgrace));
}

TEST(GraceBlocks, AnAfterGraceGroupBelongsToTheNoteBeforeIt) {
    test::Harness h;
    readFirstBlock(h, "c4 d GWsa e f /\nc4 d e f /\n");
    // The group stands after the d, so it belongs to note 2, and the e that follows must stay
    // unmarked.
    EXPECT_EQ(comgrace.ipgr(1), 2);
    EXPECT_TRUE(flagOn(all.marknote(1, 2), field::lgrace));
    EXPECT_FALSE(flagOn(all.marknote(1, 3), field::lgrace));
    EXPECT_TRUE(flagOn(all.iposbm(1, 2), field::laftgrw));
    EXPECT_TRUE(flagOn(all.iornflg(1, 2), field::lgrslur));
}

TEST(GraceLists, StartEmptyAtEverySecondPass) {
    test::Harness h;
    // Leaves two groups behind. If the count survived the reset, the next group would be filed as
    // the third and its notes placed after the old ones.
    comgrace.ngrgrp = 2;
    comgrace.igr1(2) = 4;
    comgrace.ngrnote(1) = 3;
    comgrace.levgr(1) = 30;
    comgrace.naccgr(1) = 2;
    comgrace.xspgr(1) = 1.5f;
    resetSecondPassRecords();
    EXPECT_EQ(comgrace.ngrgrp, 0);
    EXPECT_EQ(comgrace.igr1(2), 0);
    EXPECT_EQ(comgrace.ngrnote(1), 0);
    EXPECT_EQ(comgrace.levgr(1), 0);
    EXPECT_EQ(comgrace.naccgr(1), 0);
    EXPECT_FLOAT_EQ(comgrace.xspgr(1), 0.0f);
}

}  // namespace
}  // namespace zvk
