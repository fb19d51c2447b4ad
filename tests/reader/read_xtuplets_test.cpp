// The second pass's xtuplets and forced beams in the per-note store.
#include "reader/read_xtuplets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/pass2_fixture.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {
namespace {

// The tests read a short piece of music through the second pass and compare the per-note store,
// the chord-note list and the forced-beam list with values worked out by hand. Each one builds a
// SecondPassRead from the common header and its music, reads a block, and then looks at the global
// records by voice and note, both counted from 1. Time runs in units of 64 to the bar, so a
// quarter is 16 and an eighth 8. Levels count staff steps: c is 29 here, d is 30, and an octave
// adds 7.
struct TupletCase {
    const char* name;
    const char* music;
    std::vector<int> lens;
    std::vector<int> levs;
};

class XtupletCases : public testing::TestWithParam<TupletCase> {};

// Only the last note of an xtuplet holds a duration: the whole group's.
TEST_P(XtupletCases, LengthsAndLevels) {
    const TupletCase& c = GetParam();
    test::SecondPassRead r(test::header2() + c.music + "\n");
    test::readBlockAfterFirstPass(r);
    // In c8x3D d the group lasts 8 and has two notes, giving 0 and 8. The e after it takes over
    // the length 8 but lies outside the group.
    EXPECT_EQ(test::lengths(1), c.lens);
    // A rest has level 0 and does not disturb the octave: the e after it is still 31.
    EXPECT_EQ(test::levels(1), c.levs);
    // The lengths add up to one full bar, so the zeros inside the group lose no time.
    EXPECT_EQ(all.itimev(1), 64);
    EXPECT_EQ(all.nbarsblk, 1);
    EXPECT_TRUE(flagOn(all.irestflg(1, 1), field::ltupbeg));
}

INSTANTIATE_TEST_SUITE_P(
    Block, XtupletCases,
    testing::Values(TupletCase{"triplet", "c4x3 d e f g a /", {0, 0, 16, 16, 16, 16}, {29, 30, 31, 32, 33, 34}},
                    // A doubled note counts two: the group ends after its second note.
                    TupletCase{"doubledFirst", "c4x3D d f g a /", {0, 16, 16, 16, 16}, {29, 30, 32, 33, 34}},
                    TupletCase{"doubledInside", "c4x3 dD f g a /", {0, 16, 16, 16, 16}, {29, 30, 32, 33, 34}},
                    // The group never takes the notes after it.
                    TupletCase{"doubledThenMore", "c8x3D d e f4 g a /", {0, 8, 8, 16, 16, 16}, {29, 30, 31, 32, 33, 34}},
                    TupletCase{"octaveInside", "c4x3 d5 e f g a /", {0, 0, 16, 16, 16, 16}, {29, 37, 38, 39, 40, 41}},
                    TupletCase{"restInside", "c4x3 r e f g a /", {0, 0, 16, 16, 16, 16}, {29, 0, 31, 32, 33, 34}},
                    TupletCase{"acrossLines", "c4x3 d\n% a comment\ne f g a /", {0, 0, 16, 16, 16, 16},
                               {29, 30, 31, 32, 33, 34}}),
    [](const testing::TestParamInfo<TupletCase>& i) { return std::string(i.param.name); });

// Signed values are stored with an offset to keep the fields from going negative: +2 becomes 2 +
// 16 = 18, and +1 becomes 10 x 1 + 16 = 26. The printed number may differ from the note count,
// here 5 over three notes.
TEST(SecondPassXtuplets, NumberOptions) {
    test::SecondPassRead r(test::header2() + "c4x3n+2+1f5s-2.5 d e f2 g4 /\n");
    test::readBlockAfterFirstPass(r);
    const std::int32_t rf = all.irestflg(1, 1);
    EXPECT_TRUE(flagOn(rf, field::ltupdy));
    EXPECT_EQ(getField(rf, field::itupdy16), 18);
    EXPECT_TRUE(flagOn(rf, field::ltupdx));
    EXPECT_EQ(getField(rf, field::itupdx16), 26);
    EXPECT_TRUE(flagOn(rf, field::ltupflip));
    EXPECT_EQ(getField(all.iaccflg(1, 1), field::ntupnum), 5);
    // nint(-2.5 + 16) = 14 (halves away from zero).
    EXPECT_TRUE(flagOn(all.mbeamst(1, 1), field::ltslope));
    EXPECT_EQ(getField(all.mbeamst(1, 1), field::itslope), 14);
    // An "n" followed by values moves the number; it must not hide it as a bare "n" does.
    EXPECT_FALSE(flagOn(all.marknote(1, 1), field::ltupoff));
    EXPECT_EQ(test::lengths(1), (std::vector<int>{0, 0, 16, 32, 16}));
}

TEST(SecondPassXtuplets, HiddenNumberAndDottedFirstNote) {
    test::SecondPassRead r(test::header2() + "c4x3dn d e f2 g4 /\n");
    test::readBlockAfterFirstPass(r);
    EXPECT_TRUE(flagOn(all.iaccflg(1, 1), field::ltupdot));
    EXPECT_TRUE(flagOn(all.marknote(1, 1), field::ltupoff));
    EXPECT_EQ(all.nn(1), 5);
}

// The chord note d is written after the second note of the group, so it is tied to note 2. It
// takes neither a place in the group nor time, which leaves six notes with the lengths of a plain
// triplet.
TEST(SecondPassXtuplets, ChordNoteInsideBelongsToThePreviousNote) {
    test::SecondPassRead r(test::header2() + "c4x3 d zde e f g a /\n");
    test::readBlockAfterFirstPass(r);
    ASSERT_EQ(comtrill.ncrdnote, 1);
    EXPECT_EQ(getField(comtrill.icrdword(1), field::crdip), 2);
    EXPECT_TRUE(flagOn(comtrill.icrdword(1), field::crdleft));
    EXPECT_TRUE(flagOn(all.irestflg(1, 2), field::lheadl));
    EXPECT_TRUE(flagOn(all.iposbm(1, 2), field::lchord));
    EXPECT_EQ(getField(comtrill.icrdword(1), field::crdlev), 30);
    EXPECT_EQ(test::lengths(1), (std::vector<int>{0, 0, 16, 16, 16, 16}));
}

// Running out of input in the middle of a group ends the pass without an error status; only the
// ended flag tells of it.
TEST(SecondPassXtuplets, EndOfInputInsideAnXtupletEndsThePass) {
    test::SecondPassRead r(test::header2() + "c4x3 d", false);
    ASSERT_EQ(r.start(), -1);
    ASSERT_EQ(r.block(), -1) << r.h.console();
    EXPECT_TRUE(r.ended);
}

TEST(SecondPassBeams, ForcedBeamMarksItsNotes) {
    test::SecondPassRead r(test::header2() + "[u+2-1 c8 d ] e4 f2 /\n");
    test::readBlockAfterFirstPass(r);
    ASSERT_EQ(comfb.nfbeam(1), 1);
    EXPECT_EQ(comfb.fbdirq(1, 1), 'u');
    EXPECT_FLOAT_EQ(comfb.tfbbeg(1, 1), 0.0f);
    // The beam covers 0 up to 16. Note 3 starts exactly at 16 and so stays outside.
    EXPECT_FLOAT_EQ(comfb.tfbend(1, 1), 16.0f);
    EXPECT_TRUE(flagOn(all.iposbm(1, 1), field::lbminfb));
    EXPECT_TRUE(flagOn(all.iposbm(1, 2), field::lbminfb));
    EXPECT_FALSE(flagOn(all.iposbm(1, 3), field::lbminfb));
    // Height and slope are stored with 30 added: 2 + 30 = 32 and -1 + 30 = 29.
    EXPECT_EQ(getField(all.iposbm(1, 1), field::ibmhgt30), 32);
    EXPECT_EQ(getField(all.iposbm(1, 1), field::ibmslp30), 29);
    EXPECT_FALSE(comget.fbeamon);
}

// Neither "]-[" nor "][" closes the forced beam. They only mark the notes next to the break, so
// one entry runs over all six eighths, 6 x 8 = 48.
TEST(SecondPassBeams, BrokenAndContinuedBeams) {
    test::SecondPassRead r(test::header2() + "[ c8 d ]-[ e f ][ g a ] b4 /\n");
    test::readBlockAfterFirstPass(r);
    EXPECT_TRUE(flagOn(all.iaccflg(1, 2), field::lbmcontm));
    EXPECT_TRUE(flagOn(all.iaccflg(1, 3), field::lbmcontn));
    EXPECT_TRUE(flagOn(all.marknote(1, 4), field::lbmbreak));
    ASSERT_EQ(comfb.nfbeam(1), 1);
    EXPECT_FLOAT_EQ(comfb.tfbend(1, 1), 48.0f);
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(flagOn(all.iposbm(1, i), field::lbminfb)) << i;
    EXPECT_FALSE(flagOn(all.iposbm(1, 7), field::lbminfb));
}

TEST(SecondPassBeams, JumpBeamClosedOffTheBarLine) {
    test::SecondPassRead r(test::header2() + "[jhm2 c8 d ]j e4 f2 /\n");
    test::readBlockAfterFirstPass(r);
    EXPECT_TRUE(flagOn(all.irestflg(1, 1), field::ljumpbeg));
    EXPECT_TRUE(flagOn(all.marknote(1, 1), field::lbmhoriz));
    EXPECT_TRUE(flagOn(all.marknote(1, 1), field::lbmmult));
    EXPECT_EQ(getField(all.marknote(1, 1), field::ibmmult), 2);
    EXPECT_TRUE(flagOn(all.irestflg(1, 2), field::ljumpend));
    // The note after the closing "]j" carries a mark of its own, and the open-jump state is back
    // to 0.
    EXPECT_TRUE(flagOn(all.irestflg(1, 3), field::ljmpnext));
    EXPECT_EQ(combjmp.ljumpfb, 0);
}

// One written beam of length 16 repeats to the end of the bar, which gives 64 / 16 = 4 entries,
// the j-th from 16(j - 1) to 16j.
TEST(SecondPassBeams, RepeatedForcedBeamsFollowThePeriod) {
    test::SecondPassRead r(test::header2() + "[: c8 d ] e f g a b c /\n");
    test::readBlockAfterFirstPass(r);
    ASSERT_EQ(comfb.nfbeam(1), 4);
    for (int j = 1; j <= 4; ++j) {
        EXPECT_FLOAT_EQ(comfb.tfbbeg(1, j), 16.0f * static_cast<float>(j - 1)) << j;
        EXPECT_FLOAT_EQ(comfb.tfbend(1, j), 16.0f * static_cast<float>(j)) << j;
    }
    EXPECT_FLOAT_EQ(comfb.tfbper, 16.0f);
    for (int i = 1; i <= 8; ++i) EXPECT_TRUE(flagOn(all.iposbm(1, i), field::lbminfb)) << i;
}

// The "[" is read while the time stands at 8, before the dot lengthens the c already stored. The
// start time must be corrected afterwards, or the beam would begin inside the first note.
TEST(SecondPassBeams, DotMarkMovesTheBeamStart) {
    test::SecondPassRead r(test::header2() + "c8 [ .d e8 ] f g2 /\n");
    test::readBlockAfterFirstPass(r);
    // "." after the eighth: 12, the beam's start moves on by 4; the pair's second note 4.
    EXPECT_EQ(test::lengths(1), (std::vector<int>{12, 4, 8, 8, 32}));
    EXPECT_FLOAT_EQ(comfb.tfbbeg(1, 1), 12.0f);
}

}  // namespace
}  // namespace zvk
