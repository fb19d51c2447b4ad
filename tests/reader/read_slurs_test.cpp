// Slur and tie symbols of the second pass: the records of the slur list in both slur modes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/pass2_setup.hpp"
#include "reader/per_note_store.hpp"
#include "reader/read_slurs.hpp"
#include "reader/reader_position.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// Two staves; voice ivx has read nn notes, note k at level 27 + k.
void setVoice(int ivx, int iv, int nn) {
    all.nstaves = 2;
    // Voice and staff are set apart because voice 3 is the second line of staff 1 when there are
    // two staves. After several calls the last voice stays current.
    commvl.ivx = ivx;
    all.iv = iv;
    all.nn(ivx) = nn;
    // Each note gets its own level, so the level in a record tells which note it was taken from:
    // 28 for note 1, 29 for note 2.
    for (int k = 1; k <= nn; ++k) all.levnote(ivx, k) = 27 + k;
    comnotes.lmainnt = 1;
}

// These four read a field from word 1, 2, 3 or 4 of record k. Nothing checks that the field
// belongs to that word; a mismatch would quietly read other bits.
int f1(int k, BitField f) { return getField(all.islrec1(k), f); }
int f2(int k, BitField f) { return getField(all.islrec2(k), f); }
int f3(int k, BitField f) { return getField(all.islrec3(k), f); }
int f4(int k, BitField f) { return getField(all.islrec4(k), f); }

// What one symbol typed after note 2 of voice 1 (level 29) puts into its record.
struct OptionCase {
    const char* text;  // the symbol first, then its options and the ending blank
    bool postscript;
    int endCol;        // where the reader is left: the character that ended the symbol
    // The id is stored as a character code: 32, the blank, when none was typed, and 1 for a plain
    // "t".
    int id = 32;
    int side = 0, up = 0, tie = 0, dot = 0;
    // Offsets are stored with a bias: the vertical one plus 32, the horizontal one times 10 plus
    // 64. No offset is therefore 32 and 64, not 0.
    int dy32 = 32, dx64 = 64;
    // A typed curvature is stored plus 32, and shape tells whether one was given. The colon flag
    // tells whether the two mid digits were typed, since 0 is a valid digit.
    int shape = 0, colon = 0, curv = 0, mid1 = 0, mid2 = 0;
};

std::ostream& operator<<(std::ostream& os, const OptionCase& c) { return os << '"' << c.text << '"'; }

class SlurOptions : public ::testing::TestWithParam<OptionCase> {};

// Reads one symbol into an empty list and checks nearly the whole record, so an option that spills
// into a neighbouring field is caught as well as one that is lost.
TEST_P(SlurOptions, FillTheRecord) {
    const OptionCase& c = GetParam();
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, c.text, 1));
    setVoice(1, 1, 2);
    comslur.fontslur = !c.postscript;
    readSlurItem(c.text[0], 2);

    ASSERT_EQ(all.nslrec, 1);
    EXPECT_EQ(all.iccol, c.endCol);
    EXPECT_EQ(f1(1, field::islip), 2);
    // No slur is open yet, so the symbol counts as a start whichever letter or bracket was typed.
    EXPECT_EQ(f1(1, field::lslstart), 1);
    EXPECT_EQ(f1(1, field::islstaff), 1);
    // Voice 1 is the first line of its staff, stored as 0; the second line is stored as 1.
    EXPECT_EQ(f1(1, field::islkv), 0);
    EXPECT_EQ(f1(1, field::islid), c.id);
    EXPECT_EQ(f1(1, field::lslside), c.side);
    EXPECT_EQ(f1(1, field::lslup), c.up);
    EXPECT_EQ(f1(1, field::islslot), 0);
    EXPECT_EQ(f2(1, field::lslcrd), 0);
    EXPECT_EQ(f2(1, field::lsltie), c.tie);
    EXPECT_EQ(f2(1, field::lsldot), c.dot);
    EXPECT_EQ(f2(1, field::isldy32), c.dy32);
    EXPECT_EQ(f2(1, field::isldx64), c.dx64);
    EXPECT_EQ(f2(1, field::isllev), 29);
    EXPECT_EQ(f3(1, field::lslshape), c.shape);
    EXPECT_EQ(f3(1, field::lslcolon), c.colon);
    EXPECT_EQ(f3(1, field::islcurv), c.curv);
    EXPECT_EQ(f3(1, field::islmid1), c.mid1);
    EXPECT_EQ(f3(1, field::islmid2), c.mid2);
    EXPECT_EQ(flagOn(all.marknote(1, 2), field::lslurnt), true);
}

// Fills the first three members and leaves the others at their defaults, so each assignment below
// wipes the expectations of the case before it.
OptionCase oc(const char* text, bool ps, int endCol) { return OptionCase{text, ps, endCol}; }

std::vector<OptionCase> optionCases() {
    std::vector<OptionCase> v;
    OptionCase c = oc("s ", false, 2);
    v.push_back(c);
    c = oc("s+2+1.5 ", false, 8);
    // 1.5 x 10 + 64 = 79; the -1.5 of the next case gives 49.
    c.dy32 = 34, c.dx64 = 79;
    v.push_back(c);
    c = oc("s-2-1.5 ", false, 8);
    c.dy32 = 30, c.dx64 = 49;
    v.push_back(c);
    c = oc("s+2+0+3:24 ", false, 11);
    // The three signed numbers are vertical offset, horizontal offset and curvature: 34, an
    // unchanged 64, and 3 + 32 = 35. The digits after the colon go one each into mid1 and mid2.
    c.dy32 = 34, c.shape = 1, c.colon = 1, c.curv = 35, c.mid1 = 2, c.mid2 = 4;
    v.push_back(c);
    c = oc("s+1-2.5-3 ", false, 10);
    c.dy32 = 33, c.dx64 = 39, c.shape = 1, c.curv = 29;
    v.push_back(c);
    c = oc("sA ", false, 3);
    c.id = 'A';
    v.push_back(c);
    c = oc("s7u ", false, 4);
    // A digit right after the symbol is an id, kept as its character code and not as the number 7;
    // the "u" after it is read as an option.
    c.id = '7', c.side = 1, c.up = 1;
    v.push_back(c);
    c = oc("su ", false, 3);
    c.side = 1, c.up = 1;
    v.push_back(c);
    c = oc("sl ", false, 3);
    // "l" and "d" both fix the side but leave lslup at 0, which tells them from "u".
    c.side = 1;
    v.push_back(c);
    c = oc("sd ", false, 3);
    c.side = 1;
    v.push_back(c);
    c = oc("stb ", false, 4);
    // After an "s" the "t" is an option that makes a tie, unlike a "t" that is the symbol itself.
    c.tie = 1, c.dot = 1;
    v.push_back(c);
    c = oc("sf ", false, 3);
    c.shape = 1, c.curv = 33;
    v.push_back(c);
    c = oc("sh ", false, 3);
    c.shape = 1, c.curv = 36;
    v.push_back(c);
    c = oc("sH ", false, 3);
    c.shape = 1, c.curv = 37;
    v.push_back(c);
    c = oc("sHH ", false, 4);
    // The second H raises the curvature by one step from 37 to 38; it is not read as a new option.
    c.shape = 1, c.curv = 38;
    v.push_back(c);
    c = oc("sHu ", false, 4);  // the character after a single H is an option again
    c.shape = 1, c.curv = 37, c.side = 1, c.up = 1;
    v.push_back(c);
    c = oc("sn ", false, 3);  // no shape of font slurs, and no id
    v.push_back(c);
    c = oc("sun ", false, 4);
    c.side = 1, c.up = 1;
    v.push_back(c);
    c = oc("s+2 d", false, 4);  // the blank ends the symbol; what follows is the next item
    c.dy32 = 34;
    v.push_back(c);
    c = oc("} ", false, 2);
    c.tie = 1;
    v.push_back(c);
    c = oc("t ", false, 2);
    // In font mode "t" is told apart by its id 1, and the tie flag stays clear.
    c.id = 1;
    v.push_back(c);
    c = oc("tu ", false, 3);
    c.id = 1, c.side = 1, c.up = 1;
    v.push_back(c);
    // PostScript slurs.
    c = oc("t ", true, 2);
    c.id = 1;
    v.push_back(c);
    c = oc("tA ", true, 3);
    // With PostScript slurs an id typed after "t" replaces the 1, so the tie flag must now show
    // that it is a tie.
    c.id = 'A', c.tie = 1;
    v.push_back(c);
    c = oc("sB ", true, 3);
    c.id = 'B';
    v.push_back(c);
    c = oc("sn ", true, 3);
    // The same "n" that font slurs pass over is a shape here, stored as 34.
    c.shape = 1, c.curv = 34;
    v.push_back(c);
    c = oc("sHHf ", true, 5);  // a later shape replaces an earlier one
    c.shape = 1, c.curv = 33;
    v.push_back(c);
    c = oc("s+3-1.2+4:07 ", true, 13);
    // The vertical offset is 3 + 32 = 35, the horizontal one 64 - 12 = 52, the curvature 4 + 32 =
    // 36. The leading 0 after the colon counts as the first digit, so 07 gives 0 and 7.
    c.dy32 = 35, c.dx64 = 52, c.shape = 1, c.colon = 1, c.curv = 36, c.mid1 = 0, c.mid2 = 7;
    v.push_back(c);
    return v;
}

INSTANTIATE_TEST_SUITE_P(Cases, SlurOptions, ::testing::ValuesIn(optionCases()));

// The raw words of one record, bit for bit as the writers unpack them.
TEST(SlurRecord, PacksTheDocumentedBits) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "su ", 1));
    setVoice(2, 2, 5);
    // Replaces the level 32 that setVoice gave note 5, so the level 30 in word 2 is set here on
    // purpose.
    all.levnote(2, 5) = 30;
    readSlurItem('s', 5);
    EXPECT_EQ(all.islrec1(1), 0x0d004828);  // note 5, start, staff 2, line 1, id 32, side up
    // Not zero in the offset fields, because offsets of 0 are stored as 32 and 64.
    EXPECT_EQ(all.islrec2(1), 0x00f40800);  // dy 0, dx 0, level 30
    EXPECT_EQ(all.islrec3(1), 0);
}

TEST(SlurRecord, ClearsWordsThreeAndFourOfTheNewRecord) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "s ", 1));
    setVoice(1, 1, 1);
    comslur.fontslur = false;
    // Sets every bit of both words, so anything the reader fails to clear shows up. Word 4 is
    // cleared for PostScript slurs; the next test shows that font slurs keep it.
    all.islrec3(1) = -1;
    all.islrec4(1) = -1;
    readSlurItem('s', 1);
    EXPECT_EQ(all.islrec3(1), 0);
    EXPECT_EQ(all.islrec4(1), 0);
}

TEST(SlurRecord, FontSlursLeaveWordFourAlone) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "s ", 1));
    setVoice(1, 1, 1);
    all.islrec4(1) = 7;
    readSlurItem('s', 1);
    EXPECT_EQ(all.islrec4(1), 7);
}

// Reads one symbol of the line at column col for note ip of voice ivx.
void readAt(int col, char symbol, int ivx, int iv, int ip) {
    // setVoice leaves its last voice current, so a test that mixes voices has to select column,
    // voice and staff before each symbol.
    all.iccol = col;
    commvl.ivx = ivx;
    all.iv = iv;
    readSlurItem(symbol, ip);
}

TEST(SlurPairs, AlternateStartAndEndPerIdStaffAndLine) {
    test::Harness h;
    //               1234567890123456789012
    ASSERT_TRUE(test::placeReader(h, "s sA s s sA s s s t t ", 1));
    // The three voices have equal levels, so the level depends on the note alone and can be
    // checked as 27 + ip for all of them.
    setVoice(1, 1, 6);
    setVoice(3, 1, 6);  // the second line of staff 1
    setVoice(2, 2, 6);
    // The first five members say what to read and for which note, the last three what its record
    // must hold.
    struct Step {
        int col;
        char symbol;
        int ivx, iv, ip;
        int id, start, kv;
    };
    // A symbol ends a slur if one with the same id, staff and line is open, and starts one
    // otherwise. Record 3 ends record 1 although the "A" slur opened between them; record 4 has
    // the same id but is on the second line, so it starts its own slur, which record 8 ends.
    const std::vector<Step> steps = {
        {1, 's', 1, 1, 1, 32, 1, 0},   {3, 's', 1, 1, 1, 'A', 1, 0}, {6, 's', 1, 1, 2, 32, 0, 0},
        {8, 's', 3, 1, 2, 32, 1, 1},   {10, 's', 1, 1, 3, 'A', 0, 0}, {13, 's', 2, 2, 3, 32, 1, 0},
        {15, 's', 1, 1, 4, 32, 1, 0},  {17, 's', 3, 1, 5, 32, 0, 1}, {19, 't', 1, 1, 5, 1, 1, 0},
        {21, 't', 1, 1, 6, 1, 0, 0},
    };
    for (const Step& s : steps) readAt(s.col, s.symbol, s.ivx, s.iv, s.ip);
    ASSERT_EQ(all.nslrec, static_cast<int>(steps.size()));
    for (int k = 1; k <= all.nslrec; ++k) {
        const Step& s = steps[static_cast<std::size_t>(k - 1)];
        SCOPED_TRACE("record " + std::to_string(k));
        EXPECT_EQ(f1(k, field::islid), s.id);
        EXPECT_EQ(f1(k, field::lslstart), s.start);
        EXPECT_EQ(f1(k, field::islkv), s.kv);
        EXPECT_EQ(f1(k, field::islstaff), s.iv);
        EXPECT_EQ(f1(k, field::islip), s.ip);
        EXPECT_EQ(f2(k, field::isllev), 27 + s.ip);
        // In font mode "t" leaves the tie flag clear; the tie is seen from the id 1 and from the
        // note marks checked below.
        EXPECT_EQ(f2(k, field::lsltie), 0);
    }
    EXPECT_TRUE(flagOn(all.marknote(1, 5), field::ltienote));
    EXPECT_TRUE(flagOn(all.marknote(1, 6), field::ltienote));
    EXPECT_FALSE(flagOn(all.marknote(1, 4), field::ltienote));
    EXPECT_TRUE(flagOn(all.marknote(3, 2), field::lslurnt));
    EXPECT_TRUE(flagOn(all.marknote(2, 3), field::lslurnt));
}

TEST(SlurPairs, AnOpenSlurFromAnEarlierBlockIsEndedByTheNextSymbol) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "s ", 1));
    setVoice(1, 1, 1);
    // An open slur: its start was written (note index 0), the slot is kept.
    all.nslrec = 1;
    // Id, staff and line match the new symbol, and the note index stays 0. The open slur must be
    // found by these fields although its start note is no longer known.
    setField(all.islrec1(1), field::lslstart, 1);
    setField(all.islrec1(1), field::islstaff, 1);
    setField(all.islrec1(1), field::islid, 32);
    setField(all.islrec1(1), field::islslot, 3);
    readSlurItem('s', 1);
    ASSERT_EQ(all.nslrec, 2);
    EXPECT_EQ(f1(2, field::lslstart), 0);
}

TEST(SlurStarts, BeforeTheirNoteMarkTheNextNoteAndWaitForItsLevel) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "( {t ", 1));
    setVoice(1, 1, 2);
    // The voice has read two notes, so "(" belongs to note 3, whose level is not known yet. The
    // record is counted in nslpend until that note is read.
    readAt(1, '(', 1, 1, 2);
    readAt(3, '{', 1, 1, 2);
    EXPECT_EQ(comnotes.nslpend, 2);
    // The "t" after "{" is consumed as an option and not taken as an id, so the reader stops on
    // the blank in column 5.
    EXPECT_EQ(all.iccol, 5);
    EXPECT_TRUE(flagOn(all.marknote(1, 3), field::lslurnt));
    EXPECT_FALSE(flagOn(all.marknote(1, 2), field::lslurnt));
    EXPECT_EQ(f1(1, field::islip), 3);
    EXPECT_EQ(f1(2, field::islip), 3);
    EXPECT_EQ(f2(1, field::lsltie), 0);
    EXPECT_EQ(f2(2, field::lsltie), 1);
    EXPECT_EQ(f1(1, field::lslstart), 1);
    EXPECT_EQ(f1(2, field::lslstart), 0);  // same id, staff and line: it ends the "("
}

// A chord: main note level 29 (note 2), chord notes 31 (head left) and 33 (head right).
void setChord() {
    // The chord note read last, entry ncrdnote, is the one a following symbol refers to. Run this
    // after setVoice, which would set lmainnt back to 1, and with a voice of two notes.
    comtrill.ncrdnote = 2;
    std::int32_t& c1 = comtrill.icrdword(1);
    setField(c1, field::crdip, 2);
    setField(c1, field::crdlev, 31);
    setFlag(c1, field::crdleft);
    std::int32_t& c2 = comtrill.icrdword(2);
    setField(c2, field::crdip, 2);
    setField(c2, field::crdlev, 33);
    setFlag(c2, field::crdright);
    comnotes.lmainnt = 0;
}

TEST(SlurChords, AnEndAfterAChordNoteTakesItsLevelAndHeadShift) {
    for (bool postscript : {false, true}) {
        SCOPED_TRACE(postscript ? "PostScript" : "font");
        test::Harness h;
        ASSERT_TRUE(test::placeReader(h, ") ", 1));
        setVoice(1, 1, 2);
        comslur.fontslur = !postscript;
        setChord();
        readSlurItem(')', 2);
        EXPECT_EQ(f2(1, field::isllev), 33);
        EXPECT_EQ(f2(1, field::lslcrd), 1);
        // 2 stands for a head moved to the right and 1 for one moved to the left, as the next test
        // shows.
        EXPECT_EQ(f2(1, field::islcrdsh), 2);
        EXPECT_EQ(f1(1, field::islip), 2);
    }
}

TEST(SlurChords, TheLeftShiftOfAChordNoteIsTheLowBitOfTheHeadShift) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "s ", 1));
    setVoice(1, 1, 2);
    setChord();
    // Shortens the chord to its first note, which makes the left-shifted head at level 31 the last
    // one read.
    comtrill.ncrdnote = 1;
    readSlurItem('s', 2);
    EXPECT_EQ(f2(1, field::isllev), 31);
    EXPECT_EQ(f2(1, field::islcrdsh), 1);
}

TEST(SlurChords, AStartTypedAfterAChordNoteBelongsToTheNextNoteNotToTheChord) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "( ", 1));
    setVoice(1, 1, 2);
    setChord();
    readSlurItem('(', 2);
    // A start looks ahead even with a chord note just read, so no chord flag, level or head shift
    // of the current chord may enter its record.
    EXPECT_EQ(f1(1, field::islip), 3);
    EXPECT_EQ(f2(1, field::lslcrd), 0);
    EXPECT_EQ(f2(1, field::islcrdsh), 0);
}

struct CurvatureCase {
    float pscurv;
    int curv;  // 0: no shape given
};

// The default is rounded first, so 0.4 counts as none and -0.5 as -1. A result of -1 is stored as
// 33, like the option "f"; 1, 2 and 3 are stored as 36, 37 and 38, like "h", "H" and "HH".
TEST(PostScriptSlurs, StartsWithoutShapeTakeTheDefaultCurvature) {
    const std::vector<CurvatureCase> cases = {
        {0.0f, 0}, {0.4f, 0}, {-1.0f, 33}, {1.0f, 36}, {1.5f, 37}, {2.0f, 37}, {3.0f, 38}, {-0.5f, 33},
    };
    for (const CurvatureCase& c : cases) {
        SCOPED_TRACE(c.pscurv);
        test::Harness h;
        ASSERT_TRUE(test::placeReader(h, "s s sh ", 1));
        setVoice(1, 1, 3);
        comslur.fontslur = false;
        comslur.pscurv = c.pscurv;
        readAt(1, 's', 1, 1, 1);
        // The second symbol ends the first slur, so the third is a start again and would take the
        // default if it had no "h".
        readAt(3, 's', 1, 1, 2);
        readAt(5, 's', 1, 1, 3);
        EXPECT_EQ(f3(1, field::lslshape), c.curv == 0 ? 0 : 1);
        EXPECT_EQ(f3(1, field::islcurv), c.curv);
        EXPECT_EQ(f3(2, field::lslshape), 0);  // the end takes no default
        EXPECT_EQ(f3(2, field::islcurv), 0);
        EXPECT_EQ(f3(3, field::islcurv), 36);  // an option replaces the default
    }
}

TEST(PostScriptSlurs, FontSlursTakeNoDefaultCurvature) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "s ", 1));
    setVoice(1, 1, 1);
    // A default that would give 37 with PostScript slurs; font slurs must ignore it.
    comslur.pscurv = 2.0f;
    readSlurItem('s', 1);
    EXPECT_EQ(f3(1, field::lslshape), 0);
}

TEST(PostScriptSlurs, LineBreakAdjustmentsGoToWordFour) {
    test::Harness h;
    // The first "s" is the symbol; each later "s" is an option with its own pair of offsets. The
    // first pair is stored as 34 and 64 - 15 = 49, the second as 31 and 64 + 5 = 69.
    ASSERT_TRUE(test::placeReader(h, "ss+2-1.5s-1+.5 ", 1));
    setVoice(1, 1, 1);
    comslur.fontslur = false;
    readSlurItem('s', 1);
    EXPECT_EQ(all.iccol, 15);
    EXPECT_EQ(f4(1, field::islsv1), 34);
    EXPECT_EQ(f4(1, field::islsh1), 49);
    EXPECT_EQ(f4(1, field::islsv2), 31);
    EXPECT_EQ(f4(1, field::islsh2), 69);
    EXPECT_EQ(f2(1, field::isldy32), 32);  // the offsets of the symbol itself are untouched
    EXPECT_EQ(f2(1, field::isldx64), 64);
}

TEST(PostScriptSlurs, AVerticalBreakAdjustmentAloneLeavesTheHorizontalOneClear) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "ss-3u ", 1));
    setVoice(1, 1, 1);
    comslur.fontslur = false;
    readSlurItem('s', 1);
    EXPECT_EQ(f4(1, field::islsv1), 29);
    // Here 0 means that no horizontal value was typed; a typed zero would follow the usual bias
    // and give 64.
    EXPECT_EQ(f4(1, field::islsh1), 0);
    EXPECT_EQ(f1(1, field::lslup), 1);
}

TEST(PostScriptSlurs, AdjustmentSwitchesOfTheOptionP) {
    struct Case {
        const char* text;
        BitField flag;
    };
    const std::vector<Case> cases = {
        {"sp+s ", field::lpsadjs}, {"sp+t ", field::lpsadjt}, {"sp-s ", field::lpsnoadjs}, {"sp-t ", field::lpsnoadjt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::Harness h;
        ASSERT_TRUE(test::placeReader(h, c.text, 1));
        setVoice(1, 1, 1);
        comslur.fontslur = false;
        readSlurItem('s', 1);
        EXPECT_EQ(all.iccol, 5);
        // Masks the four switch bits together, so the check also fails if a second switch is set.
        // The mask names bits 26 to 29 directly and must follow if those fields are moved.
        EXPECT_EQ(all.islrec2(1) & ((1 << 26) | (1 << 27) | (1 << 28) | (1 << 29)), 1 << c.flag.shift);
    }
}

TEST(SlurList, ASymbolPastTheListsCapacityEndsTheRun) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "s ", 1));
    setVoice(1, 1, 1);
    // One place is left: the first symbol fills it, and the second, read again from column 1, must
    // stop the run and name the list.
    all.nslrec = kSlurRecords - 1;
    readSlurItem('s', 1);
    EXPECT_EQ(all.nslrec, kSlurRecords);
    all.iccol = 1;
    EXPECT_EQ(test::stopStatus([] { readSlurItem('s', 1); }), 1);
    EXPECT_NE(h.console().find("islrec1"), std::string::npos);
}

TEST(SlurList, AnEndingSymbolBeforeTheVoicesFirstNoteIsRefused) {
    test::Harness h;
    ASSERT_TRUE(test::placeReader(h, "s ", 1));
    setVoice(1, 1, 0);
    EXPECT_EQ(test::stopStatus([] { readSlurItem('s', 0); }), 1);
    EXPECT_NE(h.console().find("needs a note before it"), std::string::npos);
    // The symbol is refused before a record is added, so no half-filled entry is left in the list.
    EXPECT_EQ(all.nslrec, 0);
}

TEST(SlurList, TheEndOfTheInputInsideTheSymbolCompletesTheRecord) {
    test::Harness h;
    // The symbol stands in column 128 with no line after it, so the input ends while options are
    // being looked for. The record must still get its default id, offsets and the note's level.
    ASSERT_TRUE(test::placeReader(h, std::string(127, ' ') + "s", 128));
    setVoice(1, 1, 1);
    readSlurItem('s', 1);
    EXPECT_TRUE(comget.endinput);
    ASSERT_EQ(all.nslrec, 1);
    EXPECT_EQ(f1(1, field::islid), 32);
    EXPECT_EQ(f1(1, field::lslstart), 1);
    EXPECT_EQ(f2(1, field::isldy32), 32);
    EXPECT_EQ(f2(1, field::isldx64), 64);
    EXPECT_EQ(f2(1, field::isllev), 28);
}

TEST(SlurList, ASymbolRunsOnIntoTheNextLine) {
    test::Harness h;
    // The symbol ends one line and its option "u" opens the next, so the column starts over and
    // the reader stops on the blank in column 2.
    ASSERT_TRUE(test::placeReader(h, std::string(127, ' ') + "s\nu c", 128));
    setVoice(1, 1, 1);
    readSlurItem('s', 1);
    EXPECT_EQ(f1(1, field::lslup), 1);
    EXPECT_EQ(all.iccol, 2);
}

// Reads the header and the first input block of a one-staff piece as the second pass does.
void readFirstBlock(test::Harness& h, const std::string& music, bool postscript) {
    h.load("1 1 4 4 4 4 0 0 1 1 20 0.0\nPiano\nt\n./\n" + music);
    startSecondPass(false, HandoverStart{});
    // The mode has to be set before the block is read, because the same symbols give different
    // records in the two modes.
    comslur.fontslur = !postscript;
    startInputBlock2();
    ASSERT_TRUE(readInputBlock());
}

TEST(SlurBlocks, AStartTypedBeforeItsNoteTakesThatNotesLevel) {
    test::Harness h;
    readFirstBlock(h, "c4 ( d e ) f /\n", false);
    ASSERT_EQ(all.nslrec, 2);
    EXPECT_EQ(f1(1, field::islip), 2);
    // The level was unknown when "(" was read; it is filled in once the d is there, and nslpend
    // goes back to 0.
    EXPECT_EQ(f2(1, field::isllev), 30);
    EXPECT_EQ(f1(1, field::lslstart), 1);
    EXPECT_EQ(f1(2, field::islip), 3);
    EXPECT_EQ(f2(2, field::isllev), 31);
    EXPECT_EQ(f1(2, field::lslstart), 0);
    EXPECT_EQ(comnotes.nslpend, 0);
    EXPECT_TRUE(flagOn(all.marknote(1, 2), field::lslurnt));
    EXPECT_TRUE(flagOn(all.marknote(1, 3), field::lslurnt));
    EXPECT_FALSE(flagOn(all.marknote(1, 1), field::lslurnt));
}

TEST(SlurBlocks, AStartTypedBetweenAMainNoteAndItsChordNoteMovesToTheChord) {
    test::Harness h;
    readFirstBlock(h, "c4 ( zd zf e ) /\n", false);
    ASSERT_EQ(all.nslrec, 2);
    // The "(" was first meant for the next main note. Since chord notes follow, it goes back to
    // note 1 and takes the level of the d, the first chord note after it, not that of the f.
    EXPECT_EQ(f1(1, field::islip), 1);
    EXPECT_EQ(f2(1, field::isllev), 30);
    EXPECT_EQ(f2(1, field::lslcrd), 1);
    EXPECT_TRUE(flagOn(all.marknote(1, 1), field::lslurnt));
    EXPECT_EQ(f1(2, field::islip), 2);
    EXPECT_EQ(f2(2, field::isllev), 31);  // the e nearest the f
}

TEST(SlurBlocks, PostScriptTiesWithAnIdPair) {
    test::Harness h;
    readFirstBlock(h, "c4 tA c tA c /\n", true);
    ASSERT_EQ(all.nslrec, 2);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(f1(k, field::islid), 'A');
        EXPECT_EQ(f2(k, field::lsltie), 1);
        // Each "tA" was typed after its note, so record k belongs to note k and the pair joins the
        // first two notes.
        EXPECT_EQ(f1(k, field::islip), k);
        EXPECT_TRUE(flagOn(all.marknote(1, k), field::ltienote));
    }
    EXPECT_EQ(f1(1, field::lslstart), 1);
    EXPECT_EQ(f1(2, field::lslstart), 0);
}

TEST(SlurBlocks, EverySecondPassReadsTheSameRecordsAgain) {
    test::Harness h;
    std::vector<std::int32_t> first;
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        // The harness lives through both passes, so the second one starts from the global state
        // the first left behind. The curvature default is typed in the music and must take effect
        // again each time.
        readFirstBlock(h, "Ap+c c4 s d s ( e ) /\n", true);
        EXPECT_FALSE(comslur.fontslur);  // the first pass's choice is kept
        ASSERT_EQ(all.nslrec, 4);
        // Records 1 and 3 are starts and take the default curvature; record 2 is an end and keeps
        // 0.
        EXPECT_EQ(f3(1, field::islcurv), 36);
        EXPECT_EQ(f3(3, field::islcurv), 36);
        EXPECT_EQ(f3(2, field::islcurv), 0);
        std::vector<std::int32_t> words;
        for (int k = 1; k <= 4; ++k) {
            for (std::int32_t w : {all.islrec1(k), all.islrec2(k), all.islrec3(k), all.islrec4(k)}) words.push_back(w);
        }
        // The first pass serves as the reference: all four words of every record must come out the
        // same in the second.
        if (pass == 1) first = words;
        else EXPECT_EQ(words, first);
    }
}

TEST(SlurList, EverySecondPassStartsWithAnEmptyListAndTheFirstPassesSlurMode) {
    test::Harness h;
    all.nslrec = 3;
    all.islrec1(1) = 5;
    all.islrec4(2) = 6;
    comslur.fontslur = false;
    comslur.pscurv = 2.0f;
    comslur.ipsadjset = 1;
    comnotes.nslpend = 1;
    resetSecondPassRecords();
    EXPECT_EQ(all.nslrec, 0);
    EXPECT_EQ(all.islrec1(1), 0);
    EXPECT_EQ(all.islrec4(2), 0);
    // The slur mode must outlive the reset, while the curvature and adjustment defaults go back to
    // 0.
    EXPECT_FALSE(comslur.fontslur);
    EXPECT_FLOAT_EQ(comslur.pscurv, 0.0f);
    EXPECT_EQ(comslur.ipsadjset, 0);
    EXPECT_EQ(comnotes.nslpend, 0);
}

}  // namespace
}  // namespace zvk
