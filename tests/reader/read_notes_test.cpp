// The second pass's notes, rests, chord notes, bar lines and line ends in the per-note store.
#include "reader/read_notes.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "common/records/constant_tables.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/scratch_units.hpp"
#include "reader/pass2_fixture.hpp"
#include "reader/pass2_setup.hpp"
#include "reader/per_note_store.hpp"
#include "reader/reader_cursor.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// Lengths are counted in units of which a quarter note has 16 and a 4/4 bar 64. `name` becomes the
// end of the test's name, so it may hold only letters, digits and underscores.
struct NoteCase {
    const char* name;
    const char* music;
    std::vector<int> lens;
    std::vector<int> levs;
};

class NoteCases : public testing::TestWithParam<NoteCase> {};

// Every case fills one 4/4 bar, so the voice's time must come to 64 and the bar must end on its
// last note. In "a8.b" the point moves half of the second note's value to the first, 8 + 4 = 12
// and 8 - 4 = 4; in "a8,b" the first keeps 8 and the second gets 4. A rest with a shift has the
// code 100 plus the shift: "r4+2" gives 102 and "r-3" gives 97.
TEST_P(NoteCases, LengthsAndLevels) {
    const NoteCase& c = GetParam();
    test::SecondPassRead r(test::header2() + c.music + "\n");
    test::readBlockAfterFirstPass(r);
    EXPECT_EQ(test::lengths(1), c.lens);
    EXPECT_EQ(test::levels(1), c.levs);
    EXPECT_EQ(all.itimev(1), 64);
    EXPECT_EQ(all.nbarsblk, 1);
    EXPECT_EQ(all.ipbarend(1, 1), all.nn(1));
}

// Middle c is level 29; a rest on a staff's first line has the code 0.
INSTANTIATE_TEST_SUITE_P(
    Block, NoteCases,
    testing::Values(NoteCase{"plain", "c4 d e f /", {16, 16, 16, 16}, {29, 30, 31, 32}},
                    NoteCase{"dotPair", "a8.b c4 d2 /", {12, 4, 16, 32}, {27, 28, 29, 30}},
                    NoteCase{"commaPair", "a8,b r1 c4 d2 /", {8, 4, 4, 16, 32}, {27, 28, 0, 29, 30}},
                    NoteCase{"quarterDotPair", "a4.b c d /", {24, 8, 16, 16}, {27, 28, 29, 30}},
                    NoteCase{"doubleDot", "c4dd d1 e2 /", {28, 4, 32}, {29, 30, 31}},
                    NoteCase{"doubleDot32nd", "c3dd c6 c1 c8 c4 c2 /", {3, 1, 4, 8, 16, 32}, {29, 29, 29, 29, 29, 29}},
                    NoteCase{"octaveShifts", "c44 d d+ c4+5 /", {16, 16, 16, 16}, {29, 30, 37, 36}},
                    NoteCase{"shiftAfterOctave", "c45+ d c d /", {16, 16, 16, 16}, {43, 44, 43, 44}},
                    NoteCase{"nearestDown", "c4 b a g /", {16, 16, 16, 16}, {29, 28, 27, 26}},
                    NoteCase{"restCodes", "r4+2 r-3 c c /", {16, 16, 16, 16}, {102, 97, 29, 29}},
                    NoteCase{"accidentalOctaveSign", "c4 cf+4 d2 /", {16, 16, 32}, {29, 36, 37}}),
    [](const testing::TestParamInfo<NoteCase>& i) { return std::string(i.param.name); });

// A note at the end of a full line: its duration digit, or the letter
// itself, in the last column; the next line's "/" ends the block.
TEST(SecondPassNotes, NotesInTheLastColumns) {
    // `column` is where `last` starts. With "f4" in 127 the digit is in column 128, with "f" in
    // 128 the letter itself is, and with "f4" in 126 one blank is left as a comparison.
    struct Case { const char* first; const char* last; int column; std::vector<int> lens; };
    const Case cases[] = {{"c2 d8 e", "f4", 127, {32, 8, 8, 16}},
                          {"c4 d e", "f", 128, {16, 16, 16, 16}},
                          {"c2 d8 e", "f4", 126, {32, 8, 8, 16}}};
    for (const Case& c : cases) {
        std::string line = c.first;
        // Blanks fill the line up to the column before `last`: "c2 d8 e" has 7 characters, so 119
        // blanks bring it to 126 and "f4" starts in 127.
        line.append(static_cast<std::size_t>(c.column - 1) - line.size(), ' ');
        line += c.last;
        // A longer line would move the note past the edge being tested.
        ASSERT_LE(line.size(), 128u);
        test::SecondPassRead r(test::header2() + line + "\n/\n");
        test::readBlockAfterFirstPass(r);
        EXPECT_EQ(test::lengths(1), c.lens) << c.column;
        EXPECT_EQ(test::levels(1), (std::vector<int>{29, 30, 31, 32})) << c.column;
        EXPECT_EQ(all.nbarsblk, 1) << c.column;
    }
}

// A rest number that ends in "." keeps its value; the point begins a pair.
TEST(SecondPassNotes, RestNumberBeforeAPair) {
    // "+2" gives the rest code 102, and the pair shares two eighths as 12 and 4. Were the point
    // taken as part of the number, the c after it would not get its 4.
    test::SecondPassRead r(test::header2() + "r8+2.c c4 d2 /\n", false);
    ASSERT_EQ(r.start(), -1);
    ASSERT_EQ(r.block(), -1) << r.h.console();
    EXPECT_EQ(test::lengths(1), (std::vector<int>{12, 4, 16, 32}));
    EXPECT_EQ(test::levels(1), (std::vector<int>{102, 29, 29, 30}));
}

// The rest counts as a single bar in the block: each voice has one entry of 64 units, and only
// nbarmbr holds the 4 bars it stands for.
TEST(SecondPassNotes, MultibarRestTakesTheBar) {
    test::SecondPassRead r(test::header2(2) + "rm4 /\nrm4 /\n");
    test::readBlockAfterFirstPass(r);
    EXPECT_EQ(test::lengths(1), (std::vector<int>{64}));
    EXPECT_EQ(test::lengths(2), (std::vector<int>{64}));
    EXPECT_EQ(comnotes.ibarmrst, 1);
    EXPECT_EQ(comnotes.nbarmbr, 4);
    EXPECT_EQ(all.nbarsblk, 1);
}

// A 3/4 bar has 3 x 16 = 48 units. The plain "r" after "rp" is a full-bar rest too, so it must get
// both the bar's length and the lbarrest mark.
TEST(SecondPassNotes, FullBarRestsTakeTheBarAndItsCode) {
    test::SecondPassRead r(test::header2(1, "3 4 3 4") + "rp r /\n");
    test::readBlockAfterFirstPass(r);
    EXPECT_EQ(test::lengths(1), (std::vector<int>{48, 48}));
    EXPECT_TRUE(flagOn(all.marknote(1, 1), field::lbarrest));
    EXPECT_TRUE(flagOn(all.marknote(1, 2), field::lbarrest));
    EXPECT_EQ(comnotes.idurcode, 2);
    EXPECT_EQ(all.nbarsblk, 2);
}

// `note` is the bar's first note with its options; the test adds three more to fill the bar.
struct AccCase {
    const char* name;
    const char* note;
    int iaccnt;
};

class AccidentalCases : public testing::TestWithParam<AccCase> {};

// Marks typed before the letter do not make the first letter a double accidental.
TEST_P(AccidentalCases, CountBits) {
    const AccCase& c = GetParam();
    test::SecondPassRead r(test::header2() + c.note + " d e f /\n");
    test::readBlockAfterFirstPass(r);
    // The first accidental letter gives 1 for flat, 2 for sharp or 3 for natural, and a second one
    // adds 4: "ff" is 1 + 4 = 5 and "sf" is 2 + 4 = 6. In "Df" the f is the first accidental, so
    // it gives 1 and not 5.
    EXPECT_EQ(getField(all.iaccflg(1, 1), field::iaccnt), c.iaccnt);
}

INSTANTIATE_TEST_SUITE_P(Note, AccidentalCases,
                         testing::Values(AccCase{"flat", "c4f", 1}, AccCase{"sharp", "c4s", 2},
                                         AccCase{"natural", "c4n", 3}, AccCase{"doubleFlat", "c4ff", 5},
                                         AccCase{"sharpThenFlat", "c4sf", 6}, AccCase{"afterD", "c4Df", 1},
                                         AccCase{"afterF", "c4Ff", 1}, AccCase{"afterAo", "c4Aof", 1}),
                         [](const testing::TestParamInfo<AccCase>& i) { return std::string(i.param.name); });

// Shifts are stored in integer fields, the vertical one with 32 added and the horizontal one as 20
// times the shift plus 5.35. A shift of zero is thus not stored as zero: "+1+0" gives 33 and
// nint(20 x 5.35) = 107. After "<" only a horizontal shift is read and the vertical field stays 0.
TEST(SecondPassNotes, AccidentalShiftsAndFlags) {
    test::SecondPassRead r(test::header2() + "c4f+2+1 ds<.5 esA+1+0c fAo /\n");
    test::readBlockAfterFirstPass(r);
    // f+2+1: two levels up (stored + 32), one head width right: nint(20 x 6.35).
    EXPECT_EQ(getField(all.iaccflg(1, 1), field::iaccdy32), 34);
    EXPECT_EQ(getField(all.iaccflg(1, 1), field::iaccdx), 127);
    // The signs after an accidental move the accidental alone; read as octave signs they would
    // have raised the c.
    EXPECT_EQ(all.levnote(1, 1), 29);
    // s<.5: half a head width left: nint(20 x 4.85).
    EXPECT_EQ(getField(all.iaccflg(1, 2), field::iaccdy32), 0);
    EXPECT_EQ(getField(all.iaccflg(1, 2), field::iaccdx), 97);
    EXPECT_TRUE(flagOn(all.iaccflg(1, 3), field::lacca));
    EXPECT_EQ(getField(all.iaccflg(1, 3), field::iaccnt), 2);
    EXPECT_EQ(getField(all.iaccflg(1, 3), field::iaccdy32), 33);
    EXPECT_EQ(getField(all.iaccflg(1, 3), field::iaccdx), 107);
    // The cautionary "c" is recorded twice, in irestflg and in iornflg, and both flags must be set
    // together.
    EXPECT_TRUE(flagOn(all.irestflg(1, 3), field::lcaut));
    EXPECT_TRUE(flagOn(all.iornflg(1, 3), field::lcautorn));
    // "Ao" has a flag of its own and must not set the one that a plain "A" sets.
    EXPECT_TRUE(flagOn(all.iaccflg(1, 4), field::laccao));
    EXPECT_FALSE(flagOn(all.iaccflg(1, 4), field::lacca));
}

// The duration digit may follow an option, as in "ea8" and "er8"; with 16 + 16 + 8 + 8 + 16 the
// bar still comes to 64.
TEST(SecondPassNotes, NoteOptionBits) {
    test::SecondPassRead r(test::header2() + "c4u dl ea8 er8 f4 /\n");
    ASSERT_EQ(r.start(), -1);
    ASSERT_EQ(r.block(), -1) << r.h.console();
    EXPECT_TRUE(flagOn(all.marknote(1, 1), field::lstemfix));
    EXPECT_TRUE(flagOn(all.marknote(1, 1), field::lstemup));
    EXPECT_TRUE(flagOn(all.marknote(1, 2), field::lstemfix));
    // "l" also fixes the stem, so a stem held down is told from a free one by lstemfix, not by
    // lstemup alone.
    EXPECT_FALSE(flagOn(all.marknote(1, 2), field::lstemup));
    EXPECT_TRUE(flagOn(all.marknote(1, 3), field::lnobeam));
    // "r" on a main note sets two flags. A chord note's "r" sets lheadr on its main note as well,
    // so lheadr alone does not tell whose head is moved.
    EXPECT_TRUE(flagOn(all.iposbm(1, 4), field::lheadru));
    EXPECT_TRUE(flagOn(all.irestflg(1, 4), field::lheadr));
    EXPECT_EQ(all.lennote(1, 4), 8);
}

TEST(SecondPassNotes, StemLengthAndItsStickyForm) {
    test::SecondPassRead r(test::header2() + "c4S2: d eS: f /\nc4 d e f /\n");
    ASSERT_EQ(r.start(), -1);
    ASSERT_EQ(r.block(), -1) << r.h.console();
    // nint(2 x 2 - 1) = 3, carried to the next note while the sticky form is on.
    EXPECT_EQ(getField(all.mbeamst(1, 1), field::istemlen), 3);
    EXPECT_TRUE(flagOn(all.mbeamst(1, 2), field::lstemlen));
    EXPECT_EQ(getField(all.mbeamst(1, 2), field::istemlen), 3);
    // "S:" ends the sticky form only after its own note: e still has the length 3, and f is the
    // first note without it.
    EXPECT_EQ(getField(all.mbeamst(1, 3), field::istemlen), 3);
    EXPECT_FALSE(flagOn(all.mbeamst(1, 4), field::lstemlen));
}

// Left on, the sticky stem length ends with the line, as in the first pass.
TEST(SecondPassNotes, StickyStemLengthEndsWithTheLine) {
    test::SecondPassRead r2(test::header2() + "c4S2: d e f /\nc4 d e f /\n");
    ASSERT_EQ(r2.start(), -1);
    ASSERT_EQ(r2.block(), -1);
    EXPECT_TRUE(flagOn(all.mbeamst(1, 4), field::lstemlen));
    // The second block holds plain notes, so a stem length on its first note could only have been
    // carried over from the line before.
    ASSERT_EQ(r2.block(), -1);
    EXPECT_FALSE(flagOn(all.mbeamst(1, 1), field::lstemlen));
}

// The first number is the vertical shift, the second the horizontal one. The note itself has only
// the ldotsh flag; the values stand in its voice's list, which the flag says to consult. The dot
// makes the length 16 + 8 = 24, so three notes fill the bar: 24 + 8 + 32 = 64.
TEST(SecondPassNotes, DotShiftsGoToTheVoiceList) {
    test::SecondPassRead r(test::header2() + "c4d+1.5-.5 d8 e2 /\n");
    ASSERT_EQ(r.start(), -1);
    ASSERT_EQ(r.block(), -1) << r.h.console();
    EXPECT_EQ(all.lennote(1, 1), 24);
    EXPECT_TRUE(flagOn(all.irestflg(1, 1), field::ldotsh));
    EXPECT_EQ(comcc.ndotsh(1), 1);
    EXPECT_FLOAT_EQ(comcc.dotshv(1, 1), 1.5f);
    EXPECT_FLOAT_EQ(comcc.dotshh(1, 1), -0.5f);
    EXPECT_EQ(all.nn(1), 3);
}

// Chord notes take no time and no place among the voice's notes: nn stays 4, and each chord word
// names its voice and main note instead. Their accidental shifts are stored in the same form as a
// main note's, so "+2+1" gives 34 and 127 here too.
TEST(SecondPassNotes, ChordNotes) {
    test::SecondPassRead r(test::header2() + "c4 ze zgs+2+1r zac d e f /\n");
    test::readBlockAfterFirstPass(r);
    ASSERT_EQ(all.nn(1), 4);
    ASSERT_EQ(comtrill.ncrdnote, 3);
    EXPECT_TRUE(flagOn(all.iposbm(1, 1), field::lchord));
    const int chordLevels[] = {31, 33, 34};
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(getField(comtrill.icrdword(c), field::crdip), 1);
        EXPECT_EQ(getField(comtrill.icrdword(c), field::crdivx), 1);
        EXPECT_EQ(getField(comtrill.icrdword(c), field::crdlev), chordLevels[c - 1]);
    }
    EXPECT_TRUE(flagOn(comtrill.icrdword(2), field::crdhasac));
    EXPECT_EQ(getField(comtrill.icrdword(2), field::crdaccode), 2);
    EXPECT_EQ(getField(comtrill.icrdsh(2), field::crdaccdy), 34);
    EXPECT_EQ(getField(comtrill.icrdsh(2), field::crdaccdx), 127);
    EXPECT_TRUE(flagOn(comtrill.icrdword(2), field::crdright));
    // The main note learns of options typed on its chord notes: "r" on the second one and the
    // cautionary "c" on the third set flags on note 1.
    EXPECT_TRUE(flagOn(all.irestflg(1, 1), field::lheadr));
    EXPECT_TRUE(flagOn(comtrill.icrdword(3), field::crdcaut));
    EXPECT_TRUE(flagOn(all.iornflg(1, 1), field::lcautorn));
    // The range takes in the main note, so its lower end is the c at 29 and not the lowest chord
    // note at 31.
    EXPECT_EQ(comtrill.levcrdmin, 29);
    EXPECT_EQ(comtrill.levcrdmax, 34);
    // The next note is placed from the last chord note: d nearest to a (34).
    EXPECT_EQ(test::levels(1), (std::vector<int>{29, 37, 38, 39}));
}

TEST(SecondPassNotes, ChordNoteDotShiftAndOctave) {
    test::SecondPassRead r(test::header2() + "c4 ze5d+1-2 d e f /\n");
    ASSERT_EQ(r.start(), -1);
    ASSERT_EQ(r.block(), -1) << r.h.console();
    EXPECT_EQ(getField(comtrill.icrdword(1), field::crdlev), 38);
    EXPECT_TRUE(flagOn(comtrill.icrdword(1), field::crdhasdot));
    // Dot shifts are stored in tenths with 64 added: 64 + 10 x 1 = 74 up and 64 - 10 x 2 = 44 to
    // the left.
    EXPECT_EQ(getField(comtrill.icrdsh(1), field::crddotdy), 74);
    EXPECT_EQ(getField(comtrill.icrdsh(1), field::crddotdx), 44);
    // The d is placed from the chord note at 38, which gives 37; from the main c at 29 it would be
    // 30.
    EXPECT_EQ(all.levnote(1, 2), 37);
}

// "//" ends the staff's first line, and what follows becomes voice 2 on the same staff. With a
// second line present, the first line's rests have the code -4 instead of 0.
TEST(SecondPassNotes, SecondLineOfAStaff) {
    test::SecondPassRead r(test::header2() + "c4 r r2 //\ne2 g /\n");
    test::readBlockAfterFirstPass(r);
    EXPECT_EQ(commvl.nvmx(1), 2);
    EXPECT_EQ(commvl.ivmx(1, 2), 2);
    EXPECT_EQ(test::levels(1), (std::vector<int>{29, -4, -4}));
    EXPECT_EQ(test::levels(2), (std::vector<int>{31, 33}));
    EXPECT_EQ(test::lengths(2), (std::vector<int>{32, 32}));
    // Rest codes must not count as pitches: the last level of the first line is still that of its
    // c, although two rests follow it.
    EXPECT_EQ(comnotes.levlast(1, 1), 29);
    EXPECT_EQ(comnotes.levlast(1, 2), 33);
    EXPECT_EQ(comnotes.l2ndvox(1), 1);
}

TEST(SecondPassNotes, StavesFollowEachOtherAndCarryTheirPitch) {
    test::SecondPassRead r(test::header2(2, "4 4 4 4", "0", "tb") + "c4 d e f /\ng2 a /\ng0 /\ne0 /\n");
    ASSERT_EQ(r.pass1Status, -1) << r.h.console();
    ASSERT_EQ(r.start(), -1);
    ASSERT_EQ(r.block(), -1);
    EXPECT_EQ(all.iv, 2);
    // Had staff 2 gone on from staff 1's last pitch, 32, its g would be 33; 26 shows that each
    // staff has its own running pitch.
    EXPECT_EQ(test::levels(2), (std::vector<int>{26, 27}));
    ASSERT_EQ(r.block(), -1);
    // Each staff starts the next block from its own last pitch.
    EXPECT_EQ(all.levnote(1, 1), 33);
    EXPECT_EQ(all.levnote(2, 1), 24);
    // A further read at the end of the input is no error: the status is -1 and `ended` is set.
    ASSERT_EQ(r.block(), -1);
    EXPECT_TRUE(r.ended);
}

// A run of notes read in one call: the plain notes after the first, each
// after a single blank, then a note with other options read in full; the
// run stops before anything else, the cursor on the last note's closing blank.
TEST(SecondPassNotes, RunOfNotesStopsBeforeOtherItems) {
    struct Case { const char* music; std::vector<int> lens; std::vector<int> levs; int column; };
    const Case cases[] = {{"c4 d e8 fs g4 /", {16, 16, 8, 8}, {29, 30, 31, 32}, 11},
                          {"c4 d ( e2 ) /", {16, 16}, {29, 30}, 5},
                          {"c4 d  e2 /", {16, 16}, {29, 30}, 5},
                          {"c4 d r2 /", {16, 16}, {29, 30}, 5},
                          {"r4 c d2 /", {16}, {0}, 3},
                          {"c4 d8d e1 f2 /", {16, 12}, {29, 30}, 7}};
    for (const Case& c : cases) {
        test::SecondPassRead r(test::header2() + c.music + "\n");
        ASSERT_EQ(r.pass1Status, -1) << r.h.console();
        ASSERT_EQ(r.start(), -1) << r.h.console();
        // The run is called directly, so the test does what must come before it: it starts the
        // block and takes the first character, which readNoteRun expects to be given.
        startInputBlock2();
        char first = ' ';
        ASSERT_TRUE(cursor::take(first));
        readNoteRun(first);
        EXPECT_EQ(test::lengths(1), c.lens) << c.music;
        EXPECT_EQ(test::levels(1), c.levs) << c.music;
        EXPECT_EQ(all.iccol, c.column) << c.music;
        // The voice's time must move on by exactly the notes read, or the next item would start at
        // a wrong place in the bar.
        EXPECT_EQ(all.itimev(1), std::accumulate(c.lens.begin(), c.lens.end(), 0)) << c.music;
    }
}

// The level of a letter nearest to the running level: within three steps
// near the usual levels; far from them the letter's distance keeps the sign
// of its remainder, as the formula gives it.
TEST(NearestLevel, NearAndFarReferences) {
    // Levels of c are one more than a multiple of 7. For high references the result lies below the
    // nearest c: 300 gives 295 and not 302, and 330 gives 323 although 330 is itself a c. Low
    // references such as -150 still give the nearest one, -153.
    test::Harness h;
    struct Case { char letter; int reference; int level; };
    const Case cases[] = {{'c', 29, 29},   {'d', 29, 30},   {'b', 29, 28},   {'g', 29, 26},   {'f', 29, 32},
                          {'c', 300, 295}, {'c', 400, 393}, {'c', -150, -153}, {'c', -200, -202},
                          {'c', -181, -181}, {'c', -182, -181}, {'c', 330, 323}, {'c', 331, 323}};
    for (const Case& c : cases) EXPECT_EQ(nearestLevel(c.letter, c.reference), c.level) << c.letter << c.reference;
    // Set only after the table, whose levels hold without transposition; the transposition is
    // added to the result, 29 + 2 = 31.
    comtrans.itransp = 2;
    EXPECT_EQ(nearestLevel('c', 29), 31);
}

}  // namespace
}  // namespace zvk
