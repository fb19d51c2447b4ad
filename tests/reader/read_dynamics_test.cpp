// Dynamic marks in the second pass: list entries, text dynamics, offsets and the open hairpins of each voice.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/records/constant_tables.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/per_note_store.hpp"
#include "reader/read_dynamics.hpp"
#include "reader/reader_position.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// Reads the "D" symbol that starts in column 1 of `input` for note ip of voice ivx.
int readDynamic(test::Harness& h, const std::string& input, int ivx, int ip) {
    // Placing the input anew on each call lets a test call this helper repeatedly on one harness:
    // the records keep what earlier calls stored, while the reader is back at column 1.
    EXPECT_TRUE(test::placeReader(h, input, 1));
    commvl.ivx = ivx;
    // The tests take -1 as a normal return of readDynamicItem and 1 as a run that it ended, so a
    // refused symbol can be checked without ending the test program.
    return test::stopStatus([&] { readDynamicItem(ip); });
}

// ndynmk is both the number of stored marks and the 1-based index of the newest one, so this needs
// at least one stored mark.
std::int32_t lastWord() { return comdyn.idynword(comdyn.ndynmk); }

// A plain mark without offsets, with the code expected in the dynkind field of its list word.
struct MarkCase {
    const char* symbol;
    int kind;
};

// Lets googletest print the symbol of a failing case, where it would otherwise dump the bytes of
// the struct.
std::ostream& operator<<(std::ostream& out, const MarkCase& c) { return out << c.symbol; }

class DynamicMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(DynamicMarks, GiveTheirKindAndMarkTheNote) {
    test::ReaderHarness h;
    const std::string symbol = GetParam().symbol;
    // Voice 2 and note 3 differ from each other and from the entry index 1, so a mix-up of the
    // three numbers shows in the checks below.
    ASSERT_EQ(readDynamic(h, symbol + " c4 /\n", 2, 3), -1) << h.console();
    ASSERT_EQ(comdyn.ndynmk, 1);
    const std::int32_t word = lastWord();
    EXPECT_EQ(getField(word, field::dynivx), 2);
    EXPECT_EQ(getField(word, field::dynip), 3);
    EXPECT_EQ(getField(word, field::dynkind), GetParam().kind);
    EXPECT_FALSE(flagOn(word, field::dynhasdy));
    // The whole second word is zero, not just its flag, because this symbol has no horizontal
    // offset.
    EXPECT_EQ(comdyn.idynword2(1), 0);
    EXPECT_EQ(comdyn.ntxdyn, 0);
    // The note gets two flags in separate arrays, one for a dynamic and one for having an ornament
    // of some kind. A mark that reached only the list would fail here.
    EXPECT_TRUE(flagOn(all.irestflg(2, 3), field::ldynam));
    EXPECT_TRUE(flagOn(all.iornflg(2, 3), field::lornany));
    EXPECT_EQ(all.iccol, static_cast<int>(symbol.size()) + 1);  // the blank after the mark
}

// Many symbols are the beginning of others, so the kind must come from the whole symbol: Dp, Dpp,
// Dppp and Dpppp give 4, 3, 2 and 1. Both hairpin signs open with 13 here, as in the font rows of
// HairpinCase; PostScript slurs give 14 for D>.
INSTANTIATE_TEST_SUITE_P(
    EveryMark, DynamicMarks,
    ::testing::Values(MarkCase{"Dpppp", 1}, MarkCase{"Dppp", 2}, MarkCase{"Dpp", 3}, MarkCase{"Dp", 4},
                      MarkCase{"Dmp", 5}, MarkCase{"Dmf", 6}, MarkCase{"Df", 7}, MarkCase{"Dfp", 8},
                      MarkCase{"Dsfz", 9}, MarkCase{"Dff", 10}, MarkCase{"Dfff", 11}, MarkCase{"Dffff", 12},
                      MarkCase{"D<", 13}, MarkCase{"D>", 13}));

// The first signed number is the vertical offset, kept in whole units, and the second is the
// horizontal one, kept in tenths. The expected values are the stored ones, with the bias already
// added.
struct OffsetCase {
    const char* symbol;
    bool hasdy;
    int dyndy;  // stored, bias 64
    bool hasdx;
    int dyndx;  // stored, bias 256
    int endColumn;
};

std::ostream& operator<<(std::ostream& out, const OffsetCase& c) { return out << c.symbol; }

class DynamicOffsets : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(DynamicOffsets, AreRoundedAndBiased) {
    test::ReaderHarness h;
    const OffsetCase& c = GetParam();
    ASSERT_EQ(readDynamic(h, std::string(c.symbol) + " d /\n", 1, 1), -1) << h.console();
    const std::int32_t word = lastWord();
    EXPECT_EQ(flagOn(word, field::dynhasdy), c.hasdy);
    EXPECT_EQ(getField(word, field::dyndy), c.dyndy);
    EXPECT_EQ(flagOn(comdyn.idynword2(1), field::dynhasdx), c.hasdx);
    // A missing horizontal offset leaves 0 in the field, not the bias 256, so the flag must be
    // tested before the field is turned back into an offset.
    EXPECT_EQ(getField(comdyn.idynword2(1), field::dyndx), c.dyndx);
    EXPECT_EQ(all.iccol, c.endColumn);
    EXPECT_EQ(all.srclineq(all.iccol), ' ');
}

// For Dmf-2+1.5 the fields are -2 + 64 = 62 and 15 + 256 = 271. In Dff-0.4-2.25 the first number
// rounds to 0 yet still sets its flag and stores 64. The last row goes far out both ways: 63 + 64
// = 127 and -255 + 256 = 1.
INSTANTIATE_TEST_SUITE_P(
    Signs, DynamicOffsets,
    ::testing::Values(OffsetCase{"Dmf-2+1.5", true, 62, true, 271, 10},
                      OffsetCase{"Dp+3", true, 67, false, 0, 5},
                      OffsetCase{"Dsfz+2.5", true, 67, false, 0, 9},      // halves away from zero
                      OffsetCase{"Dff-0.4-2.25", true, 64, true, 233, 13},  // -22.5 tenths gives -23
                      OffsetCase{"Dp+63-25.5", true, 127, true, 1, 11}));

TEST(TextDynamics, KeepTheTextAndTheKeyOfTheirNote) {
    test::ReaderHarness h;
    ASSERT_EQ(readDynamic(h, "D\"cresc. molto\"-2+1.5 c4 /\n", 3, 7), -1) << h.console();
    const std::int32_t word = lastWord();
    // Kind 0 tells a text dynamic from the coded marks, which start at 1. The words themselves go
    // to a list of their own.
    EXPECT_EQ(getField(word, field::dynkind), 0);
    EXPECT_EQ(getField(word, field::dyndy), 62);
    EXPECT_TRUE(flagOn(word, field::dynhasdy));
    EXPECT_TRUE(flagOn(comdyn.idynword2(1), field::dynhasdx));
    EXPECT_EQ(getField(comdyn.idynword2(1), field::dyndx), 271);
    ASSERT_EQ(comdyn.ntxdyn, 1);
    EXPECT_EQ(comdyn.txdynq(1).size(), 128u);
    // The 12 characters of the text are followed by a padding blank, which shows that the closing
    // quote is not stored.
    EXPECT_EQ(comdyn.txdynq(1).substr(0, 13), "cresc. molto ");
    // The text entry repeats the voice and note in the same bit fields as the list word. That key
    // is what ties the text to its note, since the two lists are counted separately.
    EXPECT_EQ(getField(comdyn.itxdyn(1), field::dynivx), 3);
    EXPECT_EQ(getField(comdyn.itxdyn(1), field::dynip), 7);
    EXPECT_EQ(all.iccol, 22);
    EXPECT_TRUE(flagOn(all.iornflg(3, 7), field::lornany));
}

TEST(TextDynamics, AnEmptyTextIsKeptAsBlanks) {
    test::ReaderHarness h;
    ASSERT_EQ(readDynamic(h, "D\"\" c4 /\n", 1, 1), -1) << h.console();
    // Two quotes with nothing between them still use up an entry, so the text count keeps step
    // with the kind 0 marks.
    ASSERT_EQ(comdyn.ntxdyn, 1);
    EXPECT_EQ(comdyn.txdynq(1), std::string(128, ' '));
    EXPECT_EQ(all.iccol, 4);
}

// The kind depends on the slur mode as well as the sign. In font mode both signs open with 13 and
// the ending tells them apart, 14 or 15; in PostScript mode the opening tells them apart, 13 or
// 14, and both end with 15.
struct HairpinCase {
    const char* first;
    const char* second;
    bool fontslur;
    int kind1;
    int kind2;
};

std::ostream& operator<<(std::ostream& out, const HairpinCase& c) {
    return out << c.first << " " << c.second << (c.fontslur ? " font" : " PostScript");
}

class Hairpins : public ::testing::TestWithParam<HairpinCase> {};

TEST_P(Hairpins, StartAndEndInTheirVoice) {
    const HairpinCase& c = GetParam();
    test::ReaderHarness h;
    // Has to be set before the first read, because the kind is chosen while the symbol is read.
    comslur.fontslur = c.fontslur;
    const bool cresc = std::string(c.first) == "D<";
    ASSERT_EQ(readDynamic(h, std::string(c.first) + " c4 /\n", 2, 1), -1);
    EXPECT_EQ(getField(lastWord(), field::dynkind), c.kind1);
    // The bit number is the voice number, so voice 2 gives 1 << 2 = 4. Crescendos and decrescendos
    // have a mask each, and just the one for the sign that was read may change.
    EXPECT_EQ(comdyn.mskcresc, cresc ? 1 << 2 : 0);
    EXPECT_EQ(comdyn.mskdecr, cresc ? 0 : 1 << 2);
    // The same sign in the same voice closes the open hairpin. The bit is cleared, but both ends
    // stay in the list as separate entries.
    ASSERT_EQ(readDynamic(h, std::string(c.second) + " c4 /\n", 2, 2), -1);
    EXPECT_EQ(getField(lastWord(), field::dynkind), c.kind2);
    EXPECT_EQ(comdyn.mskcresc, 0);
    EXPECT_EQ(comdyn.mskdecr, 0);
    EXPECT_EQ(comdyn.ndynmk, 2);
}

INSTANTIATE_TEST_SUITE_P(BothSlurModes, Hairpins,
                         ::testing::Values(HairpinCase{"D<", "D<", true, 13, 14},
                                           HairpinCase{"D>", "D>", true, 13, 15},
                                           HairpinCase{"D<", "D<", false, 13, 15},
                                           HairpinCase{"D>", "D>", false, 14, 15}));

// Opposite signs may be open together as long as they belong to different voices. Ending the one
// of voice 1 must leave bit 2 of the other mask alone.
TEST(Hairpins, AreFollowedPerVoice) {
    test::ReaderHarness h;
    ASSERT_EQ(readDynamic(h, "D> c4 /\n", 1, 1), -1);
    ASSERT_EQ(readDynamic(h, "D< c4 /\n", 2, 1), -1);
    EXPECT_EQ(getField(lastWord(), field::dynkind), 13);
    EXPECT_EQ(comdyn.mskdecr, 1 << 1);
    EXPECT_EQ(comdyn.mskcresc, 1 << 2);
    ASSERT_EQ(readDynamic(h, "D> c4 /\n", 1, 2), -1) << h.console();
    EXPECT_EQ(getField(lastWord(), field::dynkind), 15);
    EXPECT_EQ(comdyn.mskdecr, 0);
    EXPECT_EQ(comdyn.mskcresc, 1 << 2);
    EXPECT_EQ(h.console(), "");
}

// A new harness for each sign keeps the first failure from leaving an open hairpin or old output
// behind. The console text has a blank after the first line break that the log text lacks.
TEST(Hairpins, TheOtherSignWhileOneIsOpenEndsTheRun) {
    for (const char* open : {"D>", "D<"}) {
        test::ReaderHarness h;
        ASSERT_EQ(readDynamic(h, std::string(open) + " c4 /\n", 1, 1), -1);
        const std::string other = std::string(open) == "D>" ? "D<" : "D>";
        EXPECT_EQ(readDynamic(h, other + " c4 /\n", 1, 2), 1) << open;
        EXPECT_EQ(h.console(), "\n Started one kind of hairpin while other is on\n");
        EXPECT_EQ(h.log(), "\nStarted one kind of hairpin while other is on\n");
    }
}

TEST(Hairpins, StartClosedAtEverySecondPass) {
    test::ReaderHarness h;
    ASSERT_EQ(readDynamic(h, "D< c4 /\n", 4, 1), -1);
    ASSERT_NE(comdyn.mskcresc, 0);
    // A bit left over from before the reset would turn the first hairpin of that voice into an
    // ending.
    resetSecondPassRecords();
    EXPECT_EQ(comdyn.mskcresc, 0);
    EXPECT_EQ(comdyn.mskdecr, 0);
    EXPECT_EQ(comdyn.ndynmk, 0);
    // The mark tables are constants and survive.
    EXPECT_EQ(comdyn.levdynmk(6), 1);
}

TEST(DynamicsCapacity, TheBlocksListIsRefusedPastItsEnd) {
    test::ReaderHarness h;
    // All the entries sit on the same note, so repeated marks on one note are accepted and only
    // the length of the list sets the limit.
    for (int i = 1; i <= 99; ++i) ASSERT_EQ(readDynamic(h, "Dp c4 /\n", 1, 1), -1) << i;
    EXPECT_EQ(readDynamic(h, "Dp c4 /\n", 1, 1), 1);
    EXPECT_NE(h.console().find("idynword"), std::string::npos) << h.console();
    // The refused entry is not counted, so the count still points at a valid last entry.
    EXPECT_EQ(comdyn.ndynmk, 99);
}

TEST(DynamicsCapacity, TheTextListIsRefusedPastItsEnd) {
    test::ReaderHarness h;
    // The text list is shorter than the mark list, so it fills first and the message names txdynq,
    // although each text also takes a mark entry.
    for (int i = 1; i <= 41; ++i) ASSERT_EQ(readDynamic(h, "D\"a\" c4 /\n", 1, 1), -1) << i;
    EXPECT_EQ(readDynamic(h, "D\"a\" c4 /\n", 1, 1), 1);
    EXPECT_NE(h.console().find("txdynq"), std::string::npos) << h.console();
    EXPECT_EQ(comdyn.ntxdyn, 41);
}

TEST(DynamicsBeforeANote, AreRefusedWithAMessage) {
    test::ReaderHarness h;
    // Note 0 means that the voice has no note yet. The refusal comes before anything is stored, as
    // the unchanged count and the clear flags at index 0 show.
    EXPECT_EQ(readDynamic(h, "Dp c4 /\n", 2, 0), 1);
    EXPECT_NE(h.console().find("must follow the note"), std::string::npos) << h.console();
    EXPECT_EQ(comdyn.ndynmk, 0);
    EXPECT_EQ(all.iornflg(2, 0), 0);
}

}  // namespace
}  // namespace zvk
