// The meter line, the clef-change macro, an instrument's clef line and the short real appended to a text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/records/pass2_state.hpp"
#include "common/records/score_layout.hpp"
#include "common/records/scratch_units.hpp"
#include "pass2/meter_clef_macros.hpp"
#include "reader/per_note_store.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

using Lines = std::vector<std::string>;

// The writers tested here put lines into bodyFile only while texout is 1. The dry-pass tests set
// it to 0 with the file still open, so an empty record list is due to the flag and not to a closed
// file.
void writingPass() {
    bodyFile.open();
    comlast.texout = 1;
}

TEST(Wgmeter, EveryRowOfTheTable) {
    struct Case {
        int n;
        int d;
        const char* line;  // "" when nothing is written
    };
    // With both numbers nonzero the result is a fraction, and a negative numerator selects
    // \meterfracS and loses its sign, so -3 over 2 prints {3}{2}. With a numerator of 0 the
    // denominator picks a sign instead: 1 and 4 print a digit, 5 to 7 a symbol, 8 and 12 nothing.
    // A denominator of 0 writes nothing, whatever the numerator.
    const Case cases[] = {
        {3, 4, R"(\generalmeter{\meterfrac{3}{4}}%)"},
        {9, 9, R"(\generalmeter{\meterfrac{9}{9}}%)"},
        {3, 16, R"(\generalmeter{\meterfrac{3}{16}}%)"},
        {12, 8, R"(\generalmeter{\meterfrac{12}{8}}%)"},
        {10, 16, R"(\generalmeter{\meterfrac{10}{16}}%)"},
        {-3, 2, R"(\generalmeter{\meterfracS{3}{2}}%)"},
        {0, 1, R"(\generalmeter{\meterN1}%)"},
        {0, 4, R"(\generalmeter{\meterN4}%)"},
        {0, 5, R"(\generalmeter\allabreve%)"},
        {0, 6, R"(\generalmeter\meterC%)"},
        {0, 7, R"(\generalmeter\meterIIIS%)"},
        {0, 8, ""},
        {0, 12, ""},
        {3, 0, ""},
        {0, 0, ""},
        {-2, 0, ""},
        // Numbers wider than their columns take what they need.
        {123, 4, R"(\generalmeter{\meterfrac{123}{4}}%)"},
        {3, 128, R"(\generalmeter{\meterfrac{3}{128}}%)"},
        {-12, 8, R"(\generalmeter{\meterfracS{12}{8}}%)"},
        {-3, 16, R"(\generalmeter{\meterfracS{3}{16}}%)"},
    };
    for (const Case& c : cases) {
        test::Harness h;
        writingPass();
        wgmeter(c.n, c.d);
        // No output has to be an empty list; Lines{""} would stand for one blank record and would
        // not match.
        const Lines expected = *c.line ? Lines{c.line} : Lines{};
        EXPECT_EQ(bodyFile.records(), expected) << c.n << "/" << c.d;
    }
}

TEST(Wgmeter, DryPassWritesNothing) {
    test::Harness h;
    bodyFile.open();
    comlast.texout = 0;
    wgmeter(3, 4);
    EXPECT_TRUE(bodyFile.records().empty());
}

TEST(Clefsym, MacroOfEveryClefNumber) {
    const char* texts[] = {R"(\zvkclef02)", R"(\zvkclef10)", R"(\zvkclef22)", R"(\zvkclef34)",
                           R"(\zvkclef46)", R"(\zvkclef54)", R"(\zvkclef66)", R"(\zvkclef70)"};
    for (int c = 0; c <= 7; ++c) {
        // The clef number among the note's other marks.
        std::int32_t word = -1;
        // The word starts with all its bits set and only the clef field is replaced, so a decoder
        // that took in a neighbouring bit would return a wrong number.
        setField(word, field::iclefnew, c);
        std::string notexq = "stale text of twenty";
        int lnote = -1;
        int nclef = -1;
        clefsym(word, notexq, lnote, nclef);
        EXPECT_EQ(nclef, c);
        EXPECT_EQ(lnote, 10);
        // The macro has 10 characters and the old text 20, so the macro overwrites the front and
        // the other 10 columns turn to blanks. lnote tells how much of the text counts.
        EXPECT_EQ(notexq, std::string(texts[c]) + std::string(10, ' ')) << c;
    }
    // An empty text has to grow to hold the ten characters, and a word of 0 means clef 0.
    std::string empty;
    int lnote = 0;
    int nclef = 0;
    clefsym(0, empty, lnote, nclef);
    EXPECT_EQ(empty, R"(\zvkclef02)");
}

// Fixture for wsclef in a writing pass. A test calls layout first, since wsclef finds a staff's
// instrument from the staff counts and takes the clefs of the instrument's other staves from
// clefsymq.
class Wsclef : public ::testing::Test {
protected:
    void SetUp() override { writingPass(); }

    // Instruments of the layout in use with their staff counts, and each staff's clef.
    void layout(const std::vector<int>& staves, const std::string& clefs) {
        for (std::size_t i = 0; i < staves.size(); ++i) {
            // Both count tables get the same numbers here; FollowsTheLayoutInUse then changes
            // nstcur alone to show which of the two is used. Instruments and staves are numbered
            // from 1.
            comnvi.nstinst(static_cast<int>(i) + 1) = staves[i];
            comnvi.nstcur(static_cast<int>(i) + 1) = staves[i];
        }
        ninstr = static_cast<int>(staves.size());
        for (std::size_t k = 0; k < clefs.size(); ++k) clefsymq(static_cast<int>(k) + 1) = clefs[k];
    }

    test::Harness h;
    ClefTable clefsymq = ClefTable::filled(' ');
    int ninstr = 0;
};

TEST_F(Wsclef, InstrumentOfOneStaff) {
    layout({1}, "t");
    wsclef(1, ninstr, clefsymq, 6);
    EXPECT_EQ(clefsymq(1), '6');
    EXPECT_EQ(bodyFile.records(), Lines{R"(\setclef16%)"});
}

TEST_F(Wsclef, InstrumentOfSeveralStavesListsEveryStaff) {
    // A piano on staves 1 and 2, a flute on 3, a trio on 4..6.
    layout({2, 1, 3}, "btttsb");
    wsclef(2, ninstr, clefsymq, 1);
    wsclef(3, ninstr, clefsymq, 0);
    wsclef(4, ninstr, clefsymq, 3);
    // Counts 2, 1 and 3 put staff 2 in instrument 1, staff 3 in instrument 2 and staff 4 in
    // instrument 3. The changed staff shows its new clef and the others their current one, with t
    // as 0, s as 1 and b as 6, so the trio gives 3, 1, 6. Braces appear only around several clefs.
    const Lines expected = {R"(\setclef1{61}%)", R"(\setclef20%)", R"(\setclef3{316}%)"};
    EXPECT_EQ(bodyFile.records(), expected);
    EXPECT_EQ(clefsymq(2), '1');
    EXPECT_EQ(clefsymq(4), '3');
    EXPECT_EQ(h.console(), "");
}

TEST_F(Wsclef, InstrumentTenAndLater) {
    layout({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}, "tttttttttttt");
    wsclef(10, ninstr, clefsymq, 6);
    wsclef(12, ninstr, clefsymq, 4);
    wsclef(9, ninstr, clefsymq, 2);
    // An instrument number of two digits needs its own braces, or TeX would take only its first
    // digit as the argument. Staff 12 is the second staff of instrument 11, hence {04}.
    const Lines expected = {R"(\setclef{10}6%)", R"(\setclef{11}{04}%)", R"(\setclef92%)"};
    EXPECT_EQ(bodyFile.records(), expected);
}

TEST_F(Wsclef, ClefsAboveSixBecomeNine) {
    layout({1, 2}, "tbt");
    wsclef(1, ninstr, clefsymq, 7);
    wsclef(2, ninstr, clefsymq, 7);
    EXPECT_EQ(clefsymq(1), '9');
    EXPECT_EQ(clefsymq(2), '9');
    // The 9 that replaces clef 7 is both stored and printed; staff 3 keeps its t, which gives
    // {90}.
    const Lines expected = {R"(\setclef19%)", R"(\setclef2{90}%)"};
    EXPECT_EQ(bodyFile.records(), expected);
}

TEST_F(Wsclef, FollowsTheLayoutInUse) {
    // The header's instruments have 1 and 2 staves; the movement's layout
    // keeps only the second, whose staves are now 1 and 2.
    layout({1, 2}, "bt");
    // By nstcur, staves 1 and 2 now both belong to instrument 1. By nstinst, staff 2 would belong
    // to instrument 2, which lies beyond the instrument count of 1 passed below.
    comnvi.nstcur(1) = 2;
    wsclef(2, 1, clefsymq, 6);
    EXPECT_EQ(bodyFile.records(), Lines{R"(\setclef1{66}%)"});
}

TEST_F(Wsclef, StaffBeyondEveryInstrumentStops) {
    layout({1, 1}, "ttt");
    // The layout has two staves, so staff 3 has no owner: the run stops with status 1 and a
    // message that goes to the console but not to the log.
    EXPECT_EQ(test::stopStatus([&] { wsclef(3, ninstr, clefsymq, 6); }), 1);
    EXPECT_EQ(h.console(), "\n Should not be here in wsclef!\n");
    EXPECT_EQ(h.log(), "");
    EXPECT_TRUE(bodyFile.records().empty());
}

TEST_F(Wsclef, DryPassOnlyRecordsTheClef) {
    layout({2}, "tt");
    comlast.texout = 0;
    wsclef(1, ninstr, clefsymq, 6);
    // In a writing pass staff 5 of a two-staff layout would stop the run. Here the clef is still
    // recorded, with 7 turned into 9.
    wsclef(5, ninstr, clefsymq, 7);  // the owner is not looked for
    EXPECT_EQ(clefsymq(1), '6');
    EXPECT_EQ(clefsymq(5), '9');
    EXPECT_TRUE(bodyFile.records().empty());
    EXPECT_EQ(h.console(), "");
}

TEST(Writflot, ColumnsByThreshold) {
    struct Case {
        float x;
        const char* text;
    };
    // The width is chosen by threshold before the number is rounded to one decimal: two columns
    // below 0.95, three below 9.95, then four, and five for 120. 0.96 rounds to 1.0 and so needs
    // its third column already below 1. 9.95f lies just under 9.95, so it rounds to 9.9 but gets
    // four columns and a leading blank.
    const Case cases[] = {
        {0.5f, ".5"},     {0.04f, ".0"},     {0.25f, ".2"},    {0.94f, ".9"},
        {0.95f, "0.9"},   {0.96f, "1.0"},    {2.0f, "2.0"},    {9.94f, "9.9"},
        {9.95f, " 9.9"},  {12.5f, "12.5"},   {99.95f, "99.9"}, {120.0f, "120.0"},
    };
    for (const Case& c : cases) {
        std::string text = "ab";
        int pos = 2;
        writflot(c.x, text, pos);
        EXPECT_EQ(text, std::string("ab") + c.text) << c.x;
        EXPECT_EQ(pos, static_cast<int>(text.size())) << c.x;
    }
}

TEST(Writflot, WritesAtThePositionGiven) {
    std::string text = "abcdefg";
    // pos counts the characters in front of the number: 2.0 replaces c, d and e, and pos moves on
    // to 5.
    int pos = 2;
    writflot(2.0f, text, pos);
    EXPECT_EQ(text, "ab2.0fg");
    EXPECT_EQ(pos, 5);
    text = "ab";
    // The position lies past the end of the two-character text, so the gap is filled with two
    // blanks before the number.
    pos = 4;
    writflot(0.5f, text, pos);
    EXPECT_EQ(text, "ab  .5");
    EXPECT_EQ(pos, 6);
}

}  // namespace
}  // namespace zvk
