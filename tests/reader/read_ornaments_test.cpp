// Ornament symbols of the second pass: ornament bits, trills, shifts, breath marks, caesuras and repeats.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/pass2_setup.hpp"
#include "reader/per_note_store.hpp"
#include "reader/read_ornaments.hpp"
#include "reader/reader_position.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// Voice ivx has read nn notes, the last at level 30.
void setVoice(int ivx, int nn) {
    all.nstaves = 2;
    commvl.ivx = ivx;
    all.nn(ivx) = nn;
    all.levnote(ivx, nn) = 30;
    // With lmainnt at 1 a symbol belongs to the main note and its bits go to iornflg. setChordNote
    // sets it to 0 and so has to run after this function.
    comnotes.lmainnt = 1;
}

// Builds an expected word from bit numbers: bits({8, kAny}) gives 0x00800100. The shift is done
// unsigned, so even bit 31 would not overflow a signed int, and a number listed twice changes
// nothing.
std::int32_t bits(std::initializer_list<int> ks) {
    std::uint32_t w = 0;
    for (int k : ks) w |= std::uint32_t{1} << k;
    return static_cast<std::int32_t>(w);
}

// Expected on the main note even when the ornament itself goes to a chord note. A breath mark sets
// bit 28 without it, and row 0 of a repeat is stored without it.
constexpr int kAny = 23;    // something is attached
// Goes into the word that holds the ornament's own bit, so for a chord note it stands in icrdornw
// and not in the main note's iornflg.
constexpr int kShift = 25;  // a shift was typed

// What one entry of the shift list must hold. The vertical offset is stored plus 32, so "+2" gives
// 34 and "-2" gives 30. The horizontal one is rounded to a whole number, halves away from zero:
// -1.4 and -0.5 both give -1.0.
struct Shift {
    // The bit number of the shifted ornament, except that an editorial accidental with a question
    // mark has the kind 22: "oes?+1" sets bits 16 and 21 but records 22.
    int kind;
    int dy32;
    bool hasdx;
    float dx;
};

struct OrnCase {
    const char* text;  // "o" first
    // Columns count from 1, and the reader is left on the character that ended the symbol: the
    // blank in column 3 for "ou ", the colon in column 5 for "og12: ".
    int endCol;
    std::int32_t word;
    std::vector<float> trills = {};  // lengths of the trill records
    std::vector<Shift> shifts = {};
    int lsegno = 99;                 // 99: left as it was
};

// GoogleTest prints a failing parameter through this operator; without it the message would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const OrnCase& c) { return os << '"' << c.text << '"'; }

class Ornaments : public ::testing::TestWithParam<OrnCase> {};

// Each case starts from a fresh Harness, because the reader appends to global lists and the exact
// counts checked below hold just for lists that start empty. The voice is set after the text is
// placed and before the symbol is read.
TEST_P(Ornaments, SetTheirBitsAndLists) {
    const OrnCase& c = GetParam();
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, c.text, 1));
    setVoice(1, 2);
    // A value no case types, so "og " must really write its 0 to pass, and the other ornaments
    // must leave the 99 alone.
    comgrace.lsegno = 99;
    readOrnamentItem(2, true);

    EXPECT_EQ(all.iccol, c.endCol);
    EXPECT_EQ(all.iornflg(1, 2), c.word);
    // Row 0 holds the word of a repeated ornament. It stays empty here even for "og: " and "og12:
    // ", since a colon after a segno starts no repeat.
    EXPECT_EQ(all.iornflg(1, 0), 0);
    EXPECT_FALSE(comget.ornrept);
    EXPECT_EQ(comgrace.lsegno, c.lsegno);
    EXPECT_EQ(comcb.ncbmark, 0);
    // A fatal check, because the loop indexes c.trills by the reader's own count and would run
    // past its end if the two differed.
    ASSERT_EQ(comtrill.ntrilblk, static_cast<int>(c.trills.size()));
    for (int i = 1; i <= comtrill.ntrilblk; ++i) {
        EXPECT_EQ(comtrill.ivxtrill(i), 1);
        EXPECT_EQ(comtrill.iptrl(i), 2);
        // The reader's lists count from 1 and the expected vectors from 0, hence the i - 1.
        EXPECT_FLOAT_EQ(comtrill.trlen(i), c.trills[static_cast<std::size_t>(i - 1)]);
    }
    ASSERT_EQ(comtrill.nornsh, static_cast<int>(c.shifts.size()));
    for (int i = 1; i <= comtrill.nornsh; ++i) {
        const Shift& s = c.shifts[static_cast<std::size_t>(i - 1)];
        const std::int32_t r = comtrill.iornsh(i);
        EXPECT_EQ(getField(r, field::orsip), 2);
        EXPECT_EQ(getField(r, field::orsivx), 1);
        EXPECT_EQ(getField(r, field::orslev), 30);
        EXPECT_EQ(getField(r, field::orskind), s.kind);
        EXPECT_EQ(getField(r, field::orsdy), s.dy32);
        EXPECT_EQ(flagOn(r, field::orshasdx), s.hasdx);
        // Also checked when no horizontal offset was typed; the entry must then hold 0.
        EXPECT_FLOAT_EQ(comtrill.ornshx(i), s.dx);
    }
}

// The trill rows show how close forms differ: "oT " sets bit 7 with the default length 1.0, a "t"
// after the T sets bit 15 instead, an unsigned number is the length, and a signed one is a shift.
// So "oTt+2 " keeps length 1.0 and records a shift of 34.
const std::vector<OrnCase> kOrnCases = {
    {"ou ", 3, bits({8, kAny})},
    {"o( ", 3, bits({0, kAny})},
    {"os ", 3, bits({1, kAny})},
    {"ot ", 3, bits({2, kAny})},
    {"om ", 3, bits({3, kAny})},
    {"ox ", 3, bits({5, kAny})},
    {"o+ ", 3, bits({6, kAny})},
    {"op ", 3, bits({9, kAny})},
    {"of ", 3, bits({10, kAny})},
    {"o. ", 3, bits({11, kAny})},
    {"o_ ", 3, bits({12, kAny})},
    {"o) ", 3, bits({13, kAny})},
    {"o> ", 3, bits({19, kAny})},
    {"o^ ", 3, bits({20, kAny})},
    {"ofd ", 4, bits({14, kAny})},
    {"ofd-2 ", 6, bits({14, kAny, kShift}), {}, {{14, 30, false, 0.0f}}},
    {"oT ", 3, bits({7, kAny}), {1.0f}},
    {"oT3 ", 4, bits({7, kAny}), {3.0f}},
    {"oTt2.5 ", 7, bits({15, kAny}), {2.5f}},
    {"oTt+2 ", 6, bits({15, kAny, kShift}), {1.0f}, {{15, 34, false, 0.0f}}},
    {"oes ", 4, bits({16, kAny})},
    {"oef ", 4, bits({17, kAny})},
    {"oen+2 ", 6, bits({18, kAny, kShift}), {}, {{18, 34, false, 0.0f}}},
    {"oe? ", 4, bits({21, kAny})},
    {"oes? ", 5, bits({16, 21, kAny})},
    {"oes?+1 ", 7, bits({16, 21, kAny, kShift}), {}, {{22, 33, false, 0.0f}}},
    {"o>+2-1.4 ", 9, bits({19, kAny, kShift}), {}, {{19, 34, true, -1.0f}}},
    {"ot+4-0.5 ", 9, bits({2, kAny, kShift}), {}, {{2, 36, true, -1.0f}}},
    {"ot-3 ", 5, bits({2, kAny, kShift}), {}, {{2, 29, false, 0.0f}}},
    {"og ", 3, bits({4, kAny}), {}, {}, 0},
    {"og5 ", 4, bits({4, kAny}), {}, {}, 5},
    {"og-3 ", 5, bits({4, kAny}), {}, {}, -3},
    {"og: ", 3, bits({4, kAny}), {}, {}, 0},
    {"og12: ", 5, bits({4, kAny}), {}, {}, 12},
};

// GoogleTest numbers the cases from 0 by their place in the vector, so a failure ending in /3 is
// the "ot " row, and a row added in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Cases, Ornaments, ::testing::ValuesIn(kOrnCases));

TEST(OrnamentWord, KeepsTheNotesEarlierOrnaments) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "ot ou ", 1));
    setVoice(1, 2);
    readOrnamentItem(2, true);
    // The first call stopped on the blank in column 3; the second symbol's "o" is in column 4,
    // where the next call has to start.
    all.iccol = 4;
    readOrnamentItem(2, true);
    EXPECT_EQ(all.iornflg(1, 2), bits({2, 8, kAny}));
}

// The second argument is false inside an xtuplet. There a signed number after "og" is an ordinary
// shift, so "+2" is stored as 34 under kind 4 and lsegno keeps its 7. With true, "og-3 " sets
// lsegno to -3 and records no shift.
TEST(OrnamentWord, InsideAnXtupletASegnoReadsNoHeight) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "og+2 ", 1));
    setVoice(1, 2);
    comgrace.lsegno = 7;
    readOrnamentItem(2, false);
    EXPECT_EQ(comgrace.lsegno, 7);
    ASSERT_EQ(comtrill.nornsh, 1);
    EXPECT_EQ(getField(comtrill.iornsh(1), field::orskind), 4);
    EXPECT_EQ(getField(comtrill.iornsh(1), field::orsdy), 34);
}

// With true the same text is accepted and sets bit 14. With false the "d" is no option of the
// fermata, so it counts as a wrong ending and the run stops with status 1.
TEST(OrnamentWord, InsideAnXtupletAFermataTakesNoD) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "ofd ", 1));
    setVoice(1, 2);
    EXPECT_EQ(test::stopStatus([] { readOrnamentItem(2, false); }), 1);
    EXPECT_EQ(h.console(), " Unexpected character at end of ornament: d\n");
}

// A chord: main note 2 at level 30, one chord note at level 33.
void setChordNote() {
    comtrill.ncrdnote = 1;
    // The chord note is tied to note 2, so the voice must have been set up with two notes.
    setField(comtrill.icrdword(1), field::crdip, 2);
    setField(comtrill.icrdword(1), field::crdlev, 33);
    comnotes.lmainnt = 0;
}

TEST(ChordOrnaments, GoToTheChordNotesWordAndMarkTheMainNote) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "ou+1 ", 1));
    setVoice(1, 2);
    setChordNote();
    readOrnamentItem(2, true);
    // The chord note's word gets the ornament and the shift flag but not kAny; the main note gets
    // kAny alone, which shows that something hangs on its chord.
    EXPECT_EQ(comtrill.icrdornw(1), bits({8, kShift}));
    EXPECT_EQ(all.iornflg(1, 2), bits({kAny}));
    ASSERT_EQ(comtrill.nornsh, 1);
    EXPECT_EQ(getField(comtrill.iornsh(1), field::orslev), 33);
    EXPECT_EQ(getField(comtrill.iornsh(1), field::orsip), 2);
}

TEST(ChordOrnaments, ABreathMarkAfterAChordNoteBelongsToTheMainNote) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "ob ", 1));
    setVoice(1, 2);
    setChordNote();
    readOrnamentItem(2, true);
    EXPECT_EQ(comtrill.icrdornw(1), 0);
    // Bit 28 stands by itself here: the breath mark sets neither kAny nor a bit in the chord
    // note's word.
    EXPECT_EQ(all.iornflg(1, 2), bits({28}));
}

// Both offsets are biased so that a negative one fits an unsigned field. "-1+.5" gives 31 and 10 x
// 0.5 + 128 = 133. For -1.25 the sum is 115.5 and the half is dropped, giving 115.
struct BreathCase {
    const char* text;
    int endCol;
    int dy;  // stored field: offset + 32, 0 when none
    int dx;  // stored field: 10 x offset + 128, 0 when none
    int breath;
};

TEST(BreathMarks, RecordVoiceNoteOffsetsAndKind) {
    const std::vector<BreathCase> cases = {
        {"ob-1+.5 ", 8, 31, 133, 1},
        {"oc ", 3, 0, 0, 0},
        {"ob+2 ", 5, 34, 0, 1},
        {"oc-.5 ", 6, 32, 0, 0},  // the offset is rounded after the 32 is added
        {"ob+1-1.25 ", 10, 33, 115, 1},
    };
    for (const BreathCase& c : cases) {
        SCOPED_TRACE(c.text);
        test::Harness h;
        ASSERT_TRUE(test::placeReader(h, c.text, 1));
        // Voice and note differ from each other and from 1, so exchanged fields or a fixed index
        // would show up.
        setVoice(3, 4);
        readOrnamentItem(4, true);
        EXPECT_EQ(all.iccol, c.endCol);
        EXPECT_EQ(all.iornflg(3, 4), bits({28}));
        ASSERT_EQ(comcb.ncbmark, 1);
        const std::int32_t m = comcb.icbmark(1);
        EXPECT_EQ(getField(m, field::cbivx), 3);
        EXPECT_EQ(getField(m, field::cbip), 4);
        EXPECT_EQ(getField(m, field::cbdy), c.dy);
        EXPECT_EQ(getField(m, field::cbdx), c.dx);
        EXPECT_EQ(getField(m, field::cbbreath), c.breath);
        // The typed offsets are kept in the breath mark's own record and make no entry in the
        // ornament shift list.
        EXPECT_EQ(comtrill.nornsh, 0);
    }
}

TEST(RepeatedOrnaments, AColonStoresTheWholeWorkWordInRowZero) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "ot ou: ", 1));
    setVoice(1, 1);
    readOrnamentItem(1, true);
    all.iccol = 4;
    readOrnamentItem(1, true);
    EXPECT_EQ(all.iccol, 6);  // on the ":"
    EXPECT_TRUE(comget.ornrept);
    // Row 0 takes the "ot" read earlier for this note as well as the "ou" that carries the colon,
    // but not the kAny bit the note already had.
    EXPECT_EQ(all.iornflg(1, 0), bits({2, 8}));
    EXPECT_EQ(all.iornflg(1, 1), bits({2, 8, kAny}));
}

TEST(RepeatedOrnaments, ATrillWithALineCanBeRepeated) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "oTt: ", 1));
    setVoice(1, 1);
    readOrnamentItem(1, true);
    EXPECT_TRUE(comget.ornrept);
    EXPECT_EQ(all.iornflg(1, 0), bits({15}));
    EXPECT_EQ(comtrill.ntrilblk, 1);
}

TEST(RepeatedOrnaments, AColonAloneGivesRowZeroWithoutSegnoAndEditorialAccidentals) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "o: ", 1));
    setVoice(1, 4);
    // With a repeat already running, "o:" closes it: the note still receives the repeated
    // ornaments and the switch goes off.
    comget.ornrept = true;
    all.iornflg(1, 0) = bits({2, 4, 8, 16, 17, 18, 21});
    readOrnamentItem(4, true);
    EXPECT_FALSE(comget.ornrept);
    // Bit 4, the segno, and bits 16 to 18, the editorial accidentals, are dropped from the copy,
    // while the question mark's bit 21 passes through.
    EXPECT_EQ(all.iornflg(1, 4), bits({2, 8, 21, kAny}));
    EXPECT_EQ(all.iornflg(1, 0), bits({2, 4, 8, 16, 17, 18, 21}));  // row 0 is never cleared
    EXPECT_EQ(all.iccol, 3);
}

TEST(RepeatedOrnaments, OnAChordNoteRowZeroTakesTheChordNotesWord) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "o.: ", 1));
    setVoice(1, 2);
    setChordNote();
    // An ornament the chord note already has; it must reach row 0 together with bit 11 of the new
    // "o.".
    comtrill.icrdornw(1) = bits({3});
    readOrnamentItem(2, true);
    EXPECT_TRUE(comget.ornrept);
    EXPECT_EQ(all.iornflg(1, 0), bits({3, 11}));
}

TEST(OrnamentFailures, AnUnexpectedEndCharacterEndsTheRun) {
    // Three places where the ending is checked: after a plain ornament, after the "e" of an
    // editorial accidental and after a fermata.
    for (const char* text : {"ouz ", "oez ", "ofz "}) {
        SCOPED_TRACE(text);
        test::Harness h;
        ASSERT_TRUE(test::placeReader(h, text, 1));
        setVoice(1, 1);
        EXPECT_EQ(test::stopStatus([] { readOrnamentItem(1, true); }), 1);
        EXPECT_EQ(h.console(), " Unexpected character at end of ornament: z\n");
    }
}

// The colon ends the number of the shift and is not taken as a repeat sign, unlike the colon
// directly after the ornament in "oTt: ". The reader stops on it in column 5.
TEST(RepeatedOrnaments, AShiftEndingInAColonSwitchesNoRepeat) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "oT+1: ", 1));
    setVoice(1, 1);
    readOrnamentItem(1, true);
    EXPECT_FALSE(comget.ornrept);
    EXPECT_EQ(all.iornflg(1, 0), 0);
    EXPECT_EQ(all.iccol, 5);
}

TEST(OrnamentFailures, TheEndOfTheInputInsideTheSymbolKeepsWhatWasRead) {
    test::Harness h;
    // The symbol fills columns 127 and 128 with no line after it, so the search for its ending
    // character meets the end of the input.
    ASSERT_TRUE(test::placeReader(h, std::string(126, ' ') + "ou", 127));
    setVoice(1, 1);
    readOrnamentItem(1, true);
    EXPECT_TRUE(comget.endinput);
    EXPECT_EQ(all.iornflg(1, 1), bits({8, kAny}));
}

TEST(OrnamentFailures, TheEndOfTheInputRightAfterTheOStoresNothing) {
    test::Harness h;
    // The "o" stands in the last column, so the input ends before any ornament letter is known and
    // not even kAny may be set.
    ASSERT_TRUE(test::placeReader(h, std::string(127, ' ') + "o", 128));
    setVoice(1, 1);
    readOrnamentItem(1, true);
    EXPECT_TRUE(comget.endinput);
    EXPECT_EQ(all.iornflg(1, 1), 0);
}

struct CapacityCase {
    const char* text;
    // Points at the live global counter, so the test can fill a list by raising the count without
    // writing entries.
    int* count;
    int capacity;
    const char* table;
};

TEST(OrnamentLists, OneEntryPastACapacityEndsTheRunNamingTheList) {
    const std::vector<CapacityCase> cases = {
        {"oT ", &comtrill.ntrilblk, kTrillRecords, "ivxtrill"},
        {"ou+1 ", &comtrill.nornsh, kOrnamentShifts, "iornsh"},
        {"ob ", &comcb.ncbmark, kBreathMarks, "icbmark"},
    };
    for (const CapacityCase& c : cases) {
        SCOPED_TRACE(c.table);
        test::Harness h;
        ASSERT_TRUE(test::placeReader(h, c.text, 1));
        setVoice(1, 1);
        *c.count = c.capacity - 1;
        // Takes the last free place, which must still succeed; the next call, started again on the
        // "o", must stop the run and name the table.
        readOrnamentItem(1, true);
        EXPECT_EQ(*c.count, c.capacity);
        all.iccol = 1;
        EXPECT_EQ(test::stopStatus([] { readOrnamentItem(1, true); }), 1);
        EXPECT_NE(h.console().find(c.table), std::string::npos);
    }
}

// Reads the header and the first input block of a one-staff piece as the second pass does.
void readFirstBlock(test::Harness& h, const std::string& music) {
    // The music has to follow the complete header, and the calls below must keep this order. A
    // failed ASSERT here leaves just this helper, not the test that called it.
    h.load("1 1 4 4 4 4 0 0 1 1 20 0.0\nPiano\nt\n./\n" + music);
    startSecondPass(false, HandoverStart{});
    startInputBlock2();
    ASSERT_TRUE(readInputBlock());
}

TEST(RepeatedOrnamentBlocks, RunFromTheColonToTheClosingSymbol) {
    test::Harness h;
    readFirstBlock(h, "c4 ou: d e o: f g /\n");
    // The note that carries "o:" still belongs to the repeat: c, d and e have the ornament, f and
    // g do not.
    for (int ip = 1; ip <= 3; ++ip) EXPECT_TRUE(all.iornflg(1, ip) & bits({8})) << "note " << ip;
    for (int ip = 4; ip <= 5; ++ip) EXPECT_FALSE(all.iornflg(1, ip) & bits({8})) << "note " << ip;
    EXPECT_FALSE(comget.ornrept);
}

TEST(RepeatedOrnamentBlocks, ARepeatedTrillLineCarriesItsLength) {
    test::Harness h;
    readFirstBlock(h, "c4 oTt2.5: d o: e /\n");
    // The repeat makes a record of its own for the second note and copies the length 2.5 from the
    // first, although "o:" has no number.
    ASSERT_EQ(comtrill.ntrilblk, 2);
    EXPECT_EQ(comtrill.iptrl(1), 1);
    EXPECT_EQ(comtrill.iptrl(2), 2);
    EXPECT_FLOAT_EQ(comtrill.trlen(2), 2.5f);
    // The mask leaves out kAny and the like, so just the two trill bits are compared.
    EXPECT_EQ(all.iornflg(1, 2) & bits({7, 15}), bits({15}));
    EXPECT_EQ(all.iornflg(1, 3) & bits({7, 15}), 0);
}

TEST(OrnamentBlocks, AnOrnamentAfterAChordNoteGoesToThatChordNote) {
    test::Harness h;
    readFirstBlock(h, "c4 ze ou+2 zg d /\n");
    ASSERT_EQ(comtrill.ncrdnote, 2);
    EXPECT_EQ(comtrill.icrdornw(1), bits({8, kShift}));
    // The g was typed after the ornament, so it gets nothing though it is in the same chord.
    EXPECT_EQ(comtrill.icrdornw(2), 0);
    EXPECT_EQ(all.iornflg(1, 1), bits({kAny}));
    ASSERT_EQ(comtrill.nornsh, 1);
    EXPECT_EQ(getField(comtrill.iornsh(1), field::orslev), 31);
}

TEST(OrnamentLists, StartEmptyAtEverySecondPass) {
    test::Harness h;
    // Every count, entry and switch is made dirty first, so the zeros checked after the reset
    // cannot be left over from a fresh start.
    comtrill.ntrilblk = 3;
    comtrill.trlen(1) = 2.0f;
    comtrill.nornsh = 2;
    comtrill.iornsh(1) = 5;
    comtrill.ornshx(1) = -1.0f;
    comcb.ncbmark = 4;
    comcb.icbmark(1) = 9;
    comgrace.lsegno = -3;
    comget.ornrept = true;
    // Closing a repeat leaves row 0 filled, so the reset has to clear it or an old word would stay
    // for the next pass.
    all.iornflg(1, 0) = bits({8});
    resetSecondPassRecords();
    EXPECT_EQ(comtrill.ntrilblk, 0);
    EXPECT_FLOAT_EQ(comtrill.trlen(1), 0.0f);
    EXPECT_EQ(comtrill.nornsh, 0);
    EXPECT_EQ(comtrill.iornsh(1), 0);
    EXPECT_FLOAT_EQ(comtrill.ornshx(1), 0.0f);
    EXPECT_EQ(comcb.ncbmark, 0);
    EXPECT_EQ(comcb.icbmark(1), 0);
    EXPECT_EQ(comgrace.lsegno, 0);
    EXPECT_FALSE(comget.ornrept);
    EXPECT_EQ(all.iornflg(1, 0), 0);
}

}  // namespace
}  // namespace zvk
