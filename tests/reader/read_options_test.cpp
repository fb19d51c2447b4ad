// Global options "A" in the second pass: the switches each letter sets and the TeX lines it writes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/records/constant_tables.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/scratch_units.hpp"
#include "reader/per_note_store.hpp"
#include "reader/read_options.hpp"
#include "reader/reader_position.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

using Lines = std::vector<std::string>;

// Reads the option symbol in column 1 of `input`, in a later block of a
// writing pass with two staves unless the caller changed that before.
int readOptions(test::Harness& h, const std::string& input) {
    // EXPECT is used because ASSERT needs a function that returns void.
    EXPECT_TRUE(test::placeReader(h, input, 1));
    return test::stopStatus([] { readOptionsItem(); });
}

// Call this before readOptions: texout lets the lines be written, nstaves tells "S" how many signs
// to read, and lfirstbk must be 0 for "i" to store its factor.
void writingPass(int nstaves) {
    comlast.texout = 1;
    all.nstaves = nstaves;
    all.lfirstbk = 0;
    for (int k = 1; k <= nstaves; ++k) all.sepstaff(k) = '&';
}

// `holds` is evaluated after the read and tests the records the symbol should have changed; `tex`
// lists the body's lines in the order they must be written.
struct SwitchCase {
    const char* symbol;
    std::function<bool()> holds;
    Lines tex;
};

// Lets GoogleTest show the symbol of a failing case.
std::ostream& operator<<(std::ostream& out, const SwitchCase& c) { return out << c.symbol; }

class OptionSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(OptionSwitches, AreSetAndWriteTheirLines) {
    const SwitchCase& c = GetParam();
    test::ReaderHarness h;
    writingPass(2);
    const std::string symbol(c.symbol);
    ASSERT_EQ(readOptions(h, symbol + " c4 /\n"), -1) << h.console();
    EXPECT_TRUE(c.holds());
    EXPECT_EQ(bodyFile.records(), c.tex);
    // The reader must stop on the blank after the symbol, so that the next item starts from a
    // known column.
    EXPECT_EQ(all.iccol, static_cast<int>(symbol.size()) + 1);
    EXPECT_EQ(h.console(), "");
}

// Letters act in reading order. "Ab" copies the big width 0.9 to wacc; in "Abs" the "s" comes too
// late to change that, while in "Asb" it has already raised wbigacc to 1.0e6, so wacc stays 0.7.
// Both still write the line. After "S" there is one sign for each staff, "-" for 0 and "0" for 1.
// A number ends at the next letter, as in "Aa1.5I1.2d", and the one after "a" changes neither
// interstaff factor. Each "+c" adds 1 to the curvature.
INSTANTIATE_TEST_SUITE_P(
    Letters, OptionSwitches,
    ::testing::Values(
        SwitchCase{"Ar", [] { return commidi.isrelacc; }, {"\\relativeaccid%"}},
        SwitchCase{"As", [] { return spfacs.wbigacc == 1.0e6f && spfacs.wacc == 0.7f; }, {}},
        SwitchCase{"Ab", [] { return spfacs.wacc == 0.9f; }, {"\\bigaccid%"}},
        SwitchCase{"Abs", [] { return spfacs.wacc == 0.9f && spfacs.wbigacc == 1.0e6f; }, {"\\bigaccid%"}},
        // Big accidentals switched off: "b" keeps the plain width.
        SwitchCase{"Asb", [] { return spfacs.wacc == 0.7f; }, {"\\bigaccid%"}},
        SwitchCase{"Aa1.5", [] { return comget.xintstnew == -1.0f && comget.xintstglob == 1.0f; }, {}},
        SwitchCase{"Ai2.0", [] { return comget.xintstnew == 2.0f; }, {}},
        SwitchCase{"AI1.2", [] { return comget.xintstglob == 1.2f; }, {}},
        SwitchCase{"Aa1.5I1.2d", [] { return comget.xintstglob == 1.2f && comarp.idotdn2v == 1; }, {}},
        SwitchCase{"Ad", [] { return comarp.idotdn2v == 1; }, {}},
        SwitchCase{"Ao", [] { return comarp.idotdn2v == 0 && !comget.eqpage; }, {}},
        SwitchCase{"AS-0", [] { return comfig.ifullsz(1) == 0 && comfig.ifullsz(2) == 1; }, {}},
        SwitchCase{"AS0-d", [] { return comfig.ifullsz(1) == 1 && comfig.ifullsz(2) == 0 && comarp.idotdn2v == 1; },
                   {}},
        SwitchCase{"Av", [] { return !comlast.bigistaff; }, {}},
        SwitchCase{"Avv", [] { return comlast.bigistaff; }, {}},
        SwitchCase{"AK", [] { return comkbdrests.kbrestson; }, {}},
        SwitchCase{"AKK", [] { return !comkbdrests.kbrestson; }, {}},
        SwitchCase{"Apl", [] { return comnotes.lpsbreak == 1 && comnotes.lpshead == 0; },
                   {"\\Nosluradjust\\Notieadjust\\nohalfties"}},
        SwitchCase{"Aph", [] { return comnotes.lpshead == 1 && comnotes.lpsbreak == 0; },
                   {"\\Nosluradjust\\Notieadjust\\nohalfties"}},
        SwitchCase{"Ap+s-t+h-s+t-h",
                   [] { return comslur.ipsadjset == 1 && comslur.pscurv == 0.0f; },
                   {"\\Nosluradjust\\Notieadjust\\nohalfties", "\\Sluradjust", "\\Notieadjust", "\\halfties",
                    "\\Nosluradjust", "\\Tieadjust", "\\nohalfties"}},
        SwitchCase{"Ap+c+cd", [] { return comslur.pscurv == 2.0f && comarp.idotdn2v == 1; },
                   {"\\Nosluradjust\\Notieadjust\\nohalfties"}},
        SwitchCase{"Arbe", [] { return commidi.isrelacc && comget.eqpage; },
                   {"\\relativeaccid%", "\\bigaccid%",
                    "\\global\\parskip 0pt plus 12\\Interligne minus 99\\Interligne%",
                    "\\def\\upstrut{\\znotes&\\zcharnote{\\upamt}{~}\\en}%"}}));

// In the first block the factor is read and passed over, and xintstnew keeps its start value -1;
// the same symbol in a later block stores 2.0.
TEST(OptionSwitches, TheInterstaffFactorOfTheFirstBlockIsNotStored) {
    test::ReaderHarness h;
    writingPass(2);
    all.lfirstbk = 1;
    ASSERT_EQ(readOptions(h, "Ai2.0 c4 /\n"), -1);
    EXPECT_EQ(comget.xintstnew, -1.0f);
    all.lfirstbk = 0;
    ASSERT_EQ(readOptions(h, "Ai2.0 c4 /\n"), -1);
    EXPECT_EQ(comget.xintstnew, 2.0f);
}

// A separator stands between two staves, so three staves use the first two entries and a single
// staff uses none. The third entry is set as well, to show that it is left out.
TEST(EqualSpacing, WritesTheSeparatorsOfAllStavesButTheLast) {
    struct Case {
        int nstaves;
        std::string separators;
    };
    for (const Case& c : {Case{1, ""}, Case{3, "|&"}}) {
        test::ReaderHarness h;
        writingPass(c.nstaves);
        all.sepstaff(1) = '|';
        all.sepstaff(2) = '&';
        all.sepstaff(3) = '&';
        ASSERT_EQ(readOptions(h, "Ae c4 /\n"), -1);
        // The page spacing line comes first and the definition with the separators second.
        ASSERT_EQ(bodyFile.records().size(), 2u) << c.nstaves;
        EXPECT_EQ(bodyFile.records()[1], "\\def\\upstrut{\\znotes" + c.separators + "\\zcharnote{\\upamt}{~}\\en}%");
        EXPECT_TRUE(comget.eqpage);
    }
}

// Any "p" option first writes the common line, and ipsadjset remembers that for the rest of the
// pass. Resetting the records clears it, so a new pass writes the line again before its own
// settings.
TEST(PostscriptSlurOptions, TheAdjustmentLineIsWrittenOncePerPass) {
    test::ReaderHarness h;
    writingPass(2);
    ASSERT_EQ(readOptions(h, "Ap+s c4 /\n"), -1);
    ASSERT_EQ(readOptions(h, "Ap-s c4 /\n"), -1);
    EXPECT_EQ(bodyFile.records(), (Lines{"\\Nosluradjust\\Notieadjust\\nohalfties", "\\Sluradjust", "\\Nosluradjust"}));
    resetSecondPassRecords();
    writingPass(2);
    ASSERT_EQ(readOptions(h, "Ap c4 /\n"), -1);
    EXPECT_EQ(bodyFile.records().back(), "\\Nosluradjust\\Notieadjust\\nohalfties");
}

// The curvature starts at 0 and may go from -1 to 3. A fourth "+c" would make it 4 and a second
// "-c" would make it -2; either is set back to the limit with a warning, and the reading goes on
// with status -1.
TEST(PostscriptSlurOptions, TheCurvatureIsHeldWithinItsRange) {
    struct Case {
        const char* symbol;
        float pscurv;
        const char* warning;
    };
    for (const Case& c : {Case{"Ap+c+c+c", 3.0f, nullptr},
                          Case{"Ap+c+c+c+c", 3.0f, "Default slur curvature advanced past HH, resetting"},
                          Case{"Ap-c", -1.0f, nullptr},
                          Case{"Ap-c-c", -1.0f, "Default slur curvature decremented below f, resetting"}}) {
        test::ReaderHarness h;
        writingPass(2);
        ASSERT_EQ(readOptions(h, std::string(c.symbol) + " c4 /\n"), -1) << c.symbol;
        EXPECT_EQ(comslur.pscurv, c.pscurv) << c.symbol;
        // The console text has a blank in front of each line, which the log text has not, so the
        // two are compared separately.
        const std::string console = c.warning ? std::string(" WARNING!\n ") + c.warning + "\n" : "";
        EXPECT_EQ(h.console(), console) << c.symbol;
        const std::string log = c.warning ? std::string("WARNING!\n") + c.warning + "\n" : "";
        EXPECT_EQ(h.log(), log) << c.symbol;
    }
}

// Both letters take what follows as text, so the cursor goes to the last column, 128, and the "d"
// after the quoted name is not read as an option.
TEST(OptionSymbolEnd, NAndRSkipTheRestOfTheLine) {
    for (const char* symbol : {"AN1\"horn.zvk\" d", "ARmore.zvk", "AdN"}) {
        test::ReaderHarness h;
        writingPass(2);
        ASSERT_EQ(readOptions(h, std::string(symbol) + " c4 /\n"), -1) << symbol;
        EXPECT_EQ(all.iccol, 128) << symbol;
    }
}

// The cursor stays on the "T" in column 2 instead of moving on to the blank, and the "d" behind it
// has no effect.
TEST(OptionSymbolEnd, TEndsTheSymbolAsInTheFirstPass) {
    test::ReaderHarness h;
    writingPass(2);
    ASSERT_EQ(readOptions(h, "ATd c4 /\n"), -1);
    EXPECT_EQ(all.iccol, 2);
    EXPECT_EQ(comarp.idotdn2v, 0);
}

TEST(OptionsInADryPass, SetTheSwitchesAndWriteNothing) {
    test::ReaderHarness h;
    writingPass(2);
    comlast.texout = 0;
    // The symbol mixes letters that write lines in a writing pass (r, b, e, p) with letters that
    // only set switches (K, v).
    ASSERT_EQ(readOptions(h, "Arbep+sKv c4 /\n"), -1) << h.console();
    EXPECT_TRUE(bodyFile.records().empty());
    // Relative accidentals are the exception among these letters: "r" sets its switch only in a
    // writing pass, while "b", "e" and "p+s" set theirs here without writing their lines.
    EXPECT_FALSE(commidi.isrelacc);
    EXPECT_EQ(spfacs.wacc, 0.9f);
    EXPECT_TRUE(comget.eqpage);
    EXPECT_EQ(comslur.ipsadjset, 1);
    EXPECT_TRUE(comkbdrests.kbrestson);
    EXPECT_FALSE(comlast.bigistaff);
}

// One symbol moves many settings away from their start values, so a setting that the reset left
// out would show. With two staves "S" takes exactly the two signs "--", and the "I" after them is
// read as the next option.
TEST(OptionsAtEveryPass, StartFromTheirStartValues) {
    test::ReaderHarness h;
    writingPass(2);
    ASSERT_EQ(readOptions(h, "AbKvdeS--I2i3p+c+chl c4 /\n"), -1) << h.console();
    resetSecondPassRecords();
    // These two widths are what the accidental options build on: "b" takes its width from wbigacc,
    // so a value left over from an earlier pass would change the next one.
    EXPECT_EQ(spfacs.wacc, 0.7f);
    EXPECT_EQ(spfacs.wbigacc, 0.9f);
    EXPECT_FALSE(comkbdrests.kbrestson);
    EXPECT_TRUE(comlast.bigistaff);
    EXPECT_EQ(comarp.idotdn2v, 0);
    EXPECT_FALSE(comget.eqpage);
    // Both staves were switched to 0 by "S--" and must be back at 1.
    EXPECT_EQ(comfig.ifullsz(1), 1);
    EXPECT_EQ(comfig.ifullsz(2), 1);
    EXPECT_EQ(comget.xintstglob, 1.0f);
    EXPECT_EQ(comget.xintstnew, -1.0f);
    EXPECT_EQ(comslur.pscurv, 0.0f);
    EXPECT_EQ(comslur.ipsadjset, 0);
    EXPECT_EQ(comnotes.lpsbreak, 0);
    EXPECT_EQ(comnotes.lpshead, 0);
}

// "AS" fills columns 127 and 128 and no line follows, so "S" finds none of the three signs it
// needs. The symbol is given up with status -1, and only endinput tells the caller that the input
// is over.
TEST(OptionsEndOfInput, StopsInsideTheSymbol) {
    test::ReaderHarness h;
    writingPass(3);
    ASSERT_TRUE(test::placeReader(h, std::string(126, ' ') + "AS", 127));
    ASSERT_EQ(test::stopStatus([] { readOptionsItem(); }), -1);
    EXPECT_TRUE(comget.endinput);
}

}  // namespace
}  // namespace zvk
