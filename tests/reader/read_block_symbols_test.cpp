// The second pass's block, staff and page symbols: the records they set and the TeX lines they write.
#include "reader/read_block_symbols.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/constant_tables.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/score_layout.hpp"
#include "common/records/scratch_units.hpp"
#include "reader/pass2_fixture.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {
namespace {

// Reads the first block; firstPass runs the first pass over the input first.
void readBlock(test::SecondPassRead& r, bool isfinal = true, HandoverStart handover = {}) {
    // Holds for tests that skip the first pass as well: pass1Status must then still be -1. A
    // failed ASSERT returns from this helper only.
    ASSERT_EQ(r.pass1Status, -1) << r.h.console();
    ASSERT_EQ(r.start(isfinal, handover), -1) << r.h.console();
    ASSERT_EQ(r.block(), -1) << r.h.console();
    ASSERT_FALSE(r.ended);
}

// The records in the order they were written. Tests compare the full list, so an extra line fails
// as surely as a missing one.
std::vector<std::string> body() { return bodyFile.records(); }

TEST(SecondPassTexts, HeaderAndLowerTexts) {
    test::SecondPassRead r(test::header2() + "h+2 \nAbove the top staff\nl \nBelow it\nc4 d e f /\n");
    readBlock(r);
    EXPECT_EQ(comhead.ihdlev, 16);
    EXPECT_EQ(comhead.ihdoff, 2);
    // Texts are stored blank-padded to 80 characters, so the expected value is padded too.
    EXPECT_EQ(comhead.headq, padTo("Above the top staff", 80));
    EXPECT_EQ(comhead.ilowtxt, 1);
    EXPECT_EQ(comhead.lowtxtq, padTo("Below it", 80));
    EXPECT_EQ(all.nn(1), 4);
}

TEST(SecondPassTexts, NegativeOffsetAndPageSizeForms) {
    test::SecondPassRead r(test::header2() + "h-1.5 \nText\nl190m c4 d e f /\n");
    readBlock(r);
    // 1.5 + 0.1 cut toward zero, negated; "l" with a size stores nothing.
    EXPECT_EQ(comhead.ihdlev, 16);
    EXPECT_EQ(comhead.headq, padTo("Text", 80));
    EXPECT_EQ(comhead.ihdoff, -1);
    // The size form of "l" shares its letter with the lower text. It must not be taken for one,
    // nor swallow the notes that follow it on the line.
    EXPECT_EQ(comhead.ilowtxt, 0);
    EXPECT_EQ(all.nn(1), 4);
}

// "h" with a number and a unit is a page height, so no header text is read and the notes on the
// same line stay notes.
TEST(SecondPassTexts, PageHeightFormStoresNothing) {
    test::SecondPassRead r(test::header2() + "h200m c4 d e f /\n");
    readBlock(r);
    EXPECT_EQ(comhead.ihdlev, 0);
    EXPECT_EQ(comhead.headq, std::string(80, ' '));
    EXPECT_EQ(all.nn(1), 4);
}

// The input ends right after "h", so there is no line left to take the text from. The second block
// must read this as a blank text and not stop the run.
TEST(SecondPassTexts, TextOnTheLastLineIsBlank) {
    test::SecondPassRead r(test::header2() + "c4 d e f /\nh ", false);
    ASSERT_EQ(r.start(), -1);
    ASSERT_EQ(r.block(), -1);
    ASSERT_EQ(r.block(), -1) << r.h.console();
    EXPECT_EQ(comhead.ihdlev, 16);
    EXPECT_EQ(comhead.headq, std::string(80, ' '));
}

TEST(SecondPassTitles, TitleOnTheLastLineIsBlank) {
    test::SecondPassRead r(test::header2() + "c4 d e f /\nTt", false);
    ASSERT_EQ(r.start(), -1);
    ASSERT_EQ(r.block(), -1);
    ASSERT_EQ(r.block(), -1) << r.h.console();
    // The title symbol is the last thing in the input, so this block also reports the end of the
    // piece.
    EXPECT_TRUE(r.ended);
    EXPECT_TRUE(comtitl.titpend);
    EXPECT_EQ(comtitl.titmainq, std::string(120, ' '));
}

// A symbol in a place where it is not allowed. The message is given without the leading blank and
// the line end, which the test adds.
struct PlaceCase {
    const char* name;
    const char* music;
    const char* message;
};

class MisplacedTexts : public testing::TestWithParam<PlaceCase> {};

TEST_P(MisplacedTexts, EndTheRun) {
    const PlaceCase& c = GetParam();
    // Two staves are needed for the case in which "l" follows the line of staff 1 and so stands on
    // staff 2, no longer at the start of the block.
    test::SecondPassRead r(test::header2(2) + c.music, false);
    ASSERT_EQ(r.start(), -1);
    EXPECT_EQ(r.block(), 1);
    EXPECT_EQ(r.h.console(), std::string(" ") + c.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Symbol, MisplacedTexts,
    testing::Values(PlaceCase{"hAfterNote", "c4 h \nx\n", "You entered \"h\" not at beginning of block"},
                    PlaceCase{"lOnStaff2", "c0 /\nl \nx\n", "You entered \"l\" not at beginning of block"},
                    PlaceCase{"mAfterNote", "c4 m3434 ", "You entered \"m\" not at beginning of block"}),
    [](const testing::TestParamInfo<PlaceCase>& i) { return std::string(i.param.name); });

TEST(SecondPassMeter, MeterChangeSetsTheBar) {
    test::SecondPassRead r(test::header2() + "c0 /\nm3434 c4 d e /\n");
    ASSERT_EQ(r.start(), -1);
    ASSERT_EQ(r.block(), -1);
    ASSERT_EQ(r.block(), -1) << r.h.console();
    EXPECT_EQ(all.metnum, 3);
    EXPECT_EQ(all.metden, 4);
    EXPECT_EQ(all.metnump, 3);
    EXPECT_EQ(all.metdenp, 4);
    // Three quarters of 16 units each. The whole note of the first block ran for 64, so a bar
    // length left over from it would show.
    EXPECT_EQ(all.lbarcur, 48);
    EXPECT_EQ(all.lbarfull, 48);
    EXPECT_EQ(all.nbarsblk, 1);
    // The three quarters fill the bar exactly, so the only bar of the block ends at note 3.
    EXPECT_EQ(all.ipbarend(1, 1), 3);
}

TEST(SecondPassClefs, ChangeBeforeAndAfterTheFirstNote) {
    test::SecondPassRead r(test::header2() + "Cb c4 d Ct e f /\n");
    readBlock(r);
    // Before the first note entry 1 is replaced; later a second entry is added.
    EXPECT_EQ(comcc.nclefch(1), 2);
    EXPECT_EQ(comcc.levmidch(1, 1), 23);
    // Ct comes after two quarters, at time 32. Cb came before any note and therefore took over
    // entry 1.
    EXPECT_FLOAT_EQ(comcc.tclefch(1, 2), 32.0f);
    EXPECT_EQ(comcc.levmidch(1, 2), 35);
    EXPECT_TRUE(flagOn(all.marknote(1, 1), field::lclefch));
    EXPECT_EQ(getField(all.marknote(1, 1), field::iclefnew), 6);
    EXPECT_TRUE(flagOn(all.marknote(1, 3), field::lclefch));
    EXPECT_EQ(getField(all.marknote(1, 3), field::iclefnew), 0);
    // The change in the middle of the block, at note 3, carries lcleftm in addition to lclefch.
    EXPECT_TRUE(flagOn(all.marknote(1, 3), field::lcleftm));
    EXPECT_FALSE(flagOn(all.marknote(1, 2), field::lcleftm));
    // The header's clef stays as it is while the block is read.
    EXPECT_EQ(comclefq.clefsymq(1), 't');
}

// The clef change on staff 2 falls after a half note, at time 32. On staff 1 that is where the
// third quarter starts, so lcleftm goes there, while lclefch stays with staff 2's own second note.
TEST(SecondPassClefs, LowerStaffMarksTheNoteOfTheHighestStaffAtThatTime) {
    test::SecondPassRead r(test::header2(2) + "c4 d e f /\nc2 Cb d /\n");
    readBlock(r);
    EXPECT_EQ(comcc.nclefch(2), 2);
    EXPECT_FLOAT_EQ(comcc.tclefch(2, 2), 32.0f);
    EXPECT_TRUE(flagOn(all.marknote(1, 3), field::lcleftm));
    EXPECT_FALSE(flagOn(all.marknote(2, 2), field::lcleftm));
    EXPECT_TRUE(flagOn(all.marknote(2, 2), field::lclefch));
}

// The same symbol has two meanings. A nonzero first number, as in K+2+1, transposes; with +0 it is
// a key change for the current block.
TEST(SecondPassKeys, TranspositionThenKeyChange) {
    test::SecondPassRead r(test::header2() + "K+2+1 c4 d e f /\nK+0-3 c4 d e f /\n");
    HandoverStart handover;
    handover.keynow = 2;
    readBlock(r, true, handover);
    EXPECT_EQ(comtrans.itransp, 2);
    EXPECT_EQ(comtop.keyshift, 2);
    // The key was handed over as 2, and the transposition leaves it there without marking a key
    // change.
    EXPECT_EQ(comtop.keynow, 2);
    EXPECT_FALSE(flagOn(all.iposbm(1, 1), field::lkeychg));
    // Transposed two steps: c4 is 29 + 2.
    EXPECT_EQ(all.levnote(1, 1), 31);
    ASSERT_EQ(r.block(), -1);
    EXPECT_EQ(comtop.keyprev, 2);
    // The new key is -3 plus the keyshift of 2 that the transposition left, which gives -1.
    EXPECT_EQ(comtop.keynow, -1);
    EXPECT_TRUE(flagOn(all.iposbm(1, 1), field::lkeychg));
}

// Expected state after a repeat symbol. rptsymq stays blank for "Rl" alone, and rptendblk is true
// only when nothing but comments or blanks stands between the symbol and the end of the line.
struct RepeatCase {
    const char* name;
    const char* music;
    bool rptendblk;
    char rptsymq;
};

class RepeatCases : public testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatCases, MarkAndBlockEnd) {
    const RepeatCase& c = GetParam();
    test::SecondPassRead r(test::header2() + c.music, false);
    readBlock(r);
    EXPECT_EQ(comget.rptendblk, c.rptendblk);
    EXPECT_EQ(comget.rptsymq, c.rptsymq);
    // After a complete block no repeat may be left pending, wherever the symbol stood.
    EXPECT_FALSE(comget.rptpend);
}

INSTANTIATE_TEST_SUITE_P(
    Symbol, RepeatCases,
    testing::Values(RepeatCase{"rightAtLineEnd", "c4 d e f Rr /\n", true, 'r'},
                    RepeatCase{"rightBeforeNote", "c4 d Rr e f /\n", false, 'r'},
                    RepeatCase{"leftOnly", "Rl c4 d e f /\n", false, ' '},
                    RepeatCase{"commentBetween", "c4 d e f Rd\n% note\n/\n", true, 'd'}),
    [](const testing::TestParamInfo<RepeatCase>& i) { return std::string(i.param.name); });

// Every letter sets its own flag on the note that voice 1 reads next, so "RD" after two notes
// lands on note 3.
TEST(SecondPassRepeats, LettersMarkTheNextNoteOfVoiceOne) {
    test::SecondPassRead r(test::header2(2) + "Rl c4 d RD e Rz f Rb /\nc0 /\n");
    readBlock(r);
    EXPECT_TRUE(flagOn(all.marknote(1, 1), field::lrepl));
    EXPECT_TRUE(flagOn(all.marknote(1, 3), field::lrepdd));
    EXPECT_TRUE(flagOn(all.iornflg(1, 4), field::lrepz));
    // At the line's end the mark waits on the note that voice 1 reads next.
    EXPECT_TRUE(flagOn(all.marknote(1, 5), field::lrepb));
    // "Rb" sets its own flag and must not count as a plain right repeat too.
    EXPECT_FALSE(flagOn(all.marknote(1, 5), field::lrepr));
    EXPECT_EQ(comget.rptsymq, 'b');
    EXPECT_TRUE(comget.rptendblk);
}

// "V1." opens a volta with its text. "Vb" before note 4 ends it and sets lvoltcl as well, without
// adding another text, so nvolta stays at 1.
TEST(SecondPassVoltas, TextsAndEnds) {
    test::SecondPassRead r(test::header2() + "V1. c4 d e Vb f /\n");
    ASSERT_EQ(r.start(), -1);
    ASSERT_EQ(r.block(), -1) << r.h.console();
    EXPECT_EQ(comgrace.nvolta, 1);
    EXPECT_EQ(comgrace.voltaq(1), padTo("1.", 20));
    EXPECT_TRUE(flagOn(all.marknote(1, 1), field::lvoltab));
    EXPECT_TRUE(flagOn(all.marknote(1, 4), field::lvoltae));
    EXPECT_TRUE(flagOn(all.marknote(1, 4), field::lvoltcl));
    EXPECT_FALSE(flagOn(all.marknote(1, 4), field::lvoltab));
}

TEST(SecondPassVoltas, TextLongerThanItsRoomIsRefused) {
    // The text has 21 characters, one more than fits.
    test::SecondPassRead r(test::header2() + "V123456789012345678901 c0 /\n", false);
    ASSERT_EQ(r.start(), -1);
    EXPECT_EQ(r.block(), 1);
    EXPECT_EQ(r.h.console(), " A volta text longer than 20 characters\n");
}

// Each title symbol takes the whole next line as its text. The instrument line is also copied to
// the page header.
TEST(SecondPassTitles, TitleBlock) {
    test::SecondPassRead r(test::header2() + "Tt+2\nThe Title\nTc\nThe Composer\nTi\nFor piano\nc0 /\n");
    HandoverStart handover;
    handover.ititbase = 20;
    readBlock(r, true, handover);
    EXPECT_TRUE(comtitl.titpend);
    EXPECT_EQ(comtitl.titmainq, padTo("The Title", 120));
    EXPECT_EQ(comtitl.titcompq, padTo("The Composer", 120));
    EXPECT_EQ(comtitl.titinstq, padTo("For piano", 120));
    // The level is the ititbase handed over; the number after "Tt" does not change it.
    EXPECT_EQ(comtitl.ititlev, 20);
    EXPECT_EQ(lenstr(comtrans.pgheadq), 9);
    EXPECT_EQ(comtrans.pgheadq.substr(0, 9), "For piano");
}

// An instrument line that begins with a blank serves as the page header only: it withdraws the
// title set just before, and its leading blanks are kept.
TEST(SecondPassTitles, InstrumentLineStartingBlankClearsThePendingTitle) {
    test::SecondPassRead r(test::header2() + "Tt-3\nTitle\nTi\n  Page head\nc0 /\n");
    readBlock(r);
    EXPECT_FALSE(comtitl.titpend);
    EXPECT_EQ(comtitl.ititlev, 16);
    EXPECT_EQ(comtrans.pgheadq.substr(0, 11), "  Page head");
}

// symbol is the page-header form as typed and line the single record expected in the body file.
struct PageCase {
    const char* name;
    const char* symbol;
    const char* line;
};

class PageHeaderCases : public testing::TestWithParam<PageCase> {};

TEST_P(PageHeaderCases, TexLine) {
    const PageCase& c = GetParam();
    // "Ti" comes first so that a stored header text exists. The storedText case, with "c" but no
    // text of its own, has to fall back on it, while forms without "c" must leave the braces
    // empty.
    test::SecondPassRead r(test::header2() + "Ti\nStored head\n" + c.symbol + " c0 /\n");
    readBlock(r);
    EXPECT_EQ(body(), (std::vector<std::string>{c.line}));
}

// A page number of more than one digit is put in braces, and a plain "P" counts as page 1. The
// digit after the number is 1 for left on an odd page or right on an even one, as in P3l and P4r,
// and 0 otherwise.
INSTANTIATE_TEST_SUITE_P(
    Symbol, PageHeaderCases,
    testing::Values(PageCase{"plain", "P", "\\def\\atnextline{\\toppageno10{}}%"},
                    PageCase{"quoted", "P12rc\"Sonata\"", "\\def\\atnextline{\\toppageno{12}1{Sonata}}%"},
                    PageCase{"oddLeft", "P3l", "\\def\\atnextline{\\toppageno31{}}%"},
                    PageCase{"evenLeft", "P4l", "\\def\\atnextline{\\toppageno40{}}%"},
                    PageCase{"evenRight", "P4r", "\\def\\atnextline{\\toppageno41{}}%"},
                    PageCase{"unquoted", "P5cRondo", "\\def\\atnextline{\\toppageno50{Rondo}}%"},
                    PageCase{"storedText", "P2c ", "\\def\\atnextline{\\toppageno20{Stored head}}%"},
                    PageCase{"threeDigits", "P100", "\\def\\atnextline{\\toppageno{100}0{}}%"}),
    [](const testing::TestParamInfo<PageCase>& i) { return std::string(i.param.name); });

TEST(SecondPassPages, DryPassWritesNoLine) {
    test::SecondPassRead r(test::header2() + "% b copied when writing\nP3l L2M c0 /\n", false);
    readBlock(r, false);
    EXPECT_TRUE(body().empty());
    // The movement break is recorded in a dry pass too; only the comment line and the page header
    // are held back.
    EXPECT_EQ(comget.mvtbreak, 2);
}

TEST(SecondPassPages, UnclosedQuoteEndsTheRun) {
    test::SecondPassRead r(test::header2() + "Pc\"Sonata c0 /\n", false);
    ASSERT_EQ(r.start(), -1);
    EXPECT_EQ(r.block(), 1);
    EXPECT_EQ(r.h.console(), " Awww, cmon, should not be here.\n");
}

TEST(SecondPassPages, TextLongerThanItsRoomIsRefused) {
    // 61 characters, one more than the header text may have.
    test::SecondPassRead r(test::header2() + "Pc" + std::string(61, 'x') + " c0 /\n", false);
    ASSERT_EQ(r.start(), -1);
    EXPECT_EQ(r.block(), 1);
    EXPECT_EQ(r.h.console(), " A page-header text longer than 60 characters\n");
    // The text is refused before any part of the line reaches the body file.
    EXPECT_TRUE(body().empty());
}

// Several options are chained without blanks, and each has to end exactly where the next begins:
// +3 gives mvtarg1 and i.1 gives the indent.
TEST(SecondPassMovements, BreakWithOptions) {
    test::SecondPassRead r(test::header2(2) + "L5M+3i.1cr+ c0 /\nc0 /\n", false);
    readBlock(r);
    EXPECT_EQ(comget.mvtbreak, 5);
    EXPECT_EQ(comget.mvtarg1, 3);
    EXPECT_FLOAT_EQ(comget.mvtindent, 0.1f);
    EXPECT_EQ(comnotes.lbarrst, 1);
    EXPECT_FALSE(comnvi.mvtnames);
    EXPECT_EQ(body(), (std::vector<std::string>{"\\setname1{Inst1}%", "\\setname2{Inst2}%"}));
}

TEST(SecondPassMovements, PlainBreakWritesEmptyNames) {
    test::SecondPassRead r(test::header2() + "L5M c0 /\n", false);
    readBlock(r);
    EXPECT_EQ(comget.mvtbreak, 5);
    EXPECT_EQ(comget.mvtarg1, 0);
    // Without an "i" option the indent is -1, which keeps it apart from an indent of 0.
    EXPECT_FLOAT_EQ(comget.mvtindent, -1.0f);
    EXPECT_EQ(body(), (std::vector<std::string>{"\\setname1{}%"}));
}

// Without "M" the line and page breaks leave no trace here, but they must still be read past
// correctly for the note to be found.
TEST(SecondPassMovements, LineAndPageBreaksStoreNothing) {
    test::SecondPassRead r(test::header2() + "L3P2 c0 /\n", false);
    readBlock(r);
    EXPECT_EQ(comget.mvtbreak, 0);
    EXPECT_TRUE(body().empty());
    EXPECT_EQ(all.nn(1), 1);
}

// "n213tb" reads as two staves, taken from the original instruments 1 and 3, with clefs t and b.
// The names written therefore skip the second instrument.
TEST(SecondPassMovements, NewLayout) {
    test::SecondPassRead r(test::header2(3) + "L2Mn213tb c0 /\nc0 /\n", false);
    readBlock(r);
    EXPECT_EQ(all.nstaves, 2);
    EXPECT_EQ(comnotes.ninstr, 2);
    EXPECT_EQ(comnvi.instorig(1), 1);
    EXPECT_EQ(comnvi.instorig(2), 3);
    EXPECT_EQ(comclefq.clefsymq(2), 'b');
    EXPECT_EQ(all.sepstaff(1), '&');
    EXPECT_EQ(all.sepstaff(2), '&');
    // Staff 2 starts on the new bass clef at once, within the same block that reads the break.
    EXPECT_EQ(comcc.levmidch(2, 1), 23);
    EXPECT_EQ(body(), (std::vector<std::string>{"\\newnoi{2}%", "\\setstaffs11%", "\\setclef10%", "\\setstaffs21%",
                                                "\\setclef26%", "\\setname1{Inst1}%", "\\setname2{Inst3}%"}));
}

TEST(SecondPassMovements, NewLayoutDownToOneStaff) {
    test::SecondPassRead r(test::header2(2) + "L2Mn12b c0 /\n", false);
    readBlock(r);
    EXPECT_EQ(all.nstaves, 1);
    // Going down to a single staff also writes \nostartrule, which the layout with two staves
    // above does not.
    EXPECT_EQ(body(), (std::vector<std::string>{"\\newnoi{1}%", "\\nostartrule", "\\setstaffs11%", "\\setclef16%",
                                                "\\setname1{Inst2}%"}));
}

// These symbols have to be skipped together with their numbers and units; a leftover digit or
// letter would be read as part of the notes.
TEST(SecondPassSkips, FirstPassSettingsAreSkipped) {
    test::SecondPassRead r(test::header2() + "w150m S2 W2.5 B F c4 d e f /\n", false);
    readBlock(r);
    EXPECT_EQ(all.nn(1), 4);
    EXPECT_FALSE(combc.bassmidup);
    // 29 is the untransposed level of c4, so none of the skipped symbols moved the pitch.
    EXPECT_EQ(all.levnote(1, 1), 29);
}

// A comment is copied only if it is a line of its own and has one blank, a single mark such as b
// or 3, and another blank after the %. Two blanks, no blank, or a place behind notes keep it out.
TEST(SecondPassComments, TexCommentLinesAreCopiedWhileWriting) {
    const std::string music = "% b first\n%  b not this\n% 3 second\n%x no\nc4 d e f % not this either\n/\n";
    test::SecondPassRead r(test::header2() + music, false);
    readBlock(r);
    EXPECT_EQ(body(), (std::vector<std::string>{"% b first", "% 3 second"}));
    EXPECT_EQ(all.nn(1), 4);
}

}  // namespace
}  // namespace zvk
