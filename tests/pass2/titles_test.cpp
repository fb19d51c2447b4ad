// The title line of a page: the one-line form, the title block, the large-interstaff form and the missing-title warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/constant_tables.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/scratch_units.hpp"
#include "pass2/titles.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

using Lines = std::vector<std::string>;

// Checks the title lines that puttitle writes at the head of a page, for pages with and without a
// pending title block. pending fills the global title record, run calls puttitle with fixed glue
// units and returns all body records so far, and the tests compare those lines and what is left in
// the record. A block is used up by one call, so the next page falls back to the one-line form.
// Since records accumulate, a test that calls run twice reopens bodyFile in between.
std::string title(const std::string& text) {
    std::string t = text;
    t.resize(120, ' ');
    return t;
}

// A writing pass over staves of separate instruments; the glue units are
// the first pass's (top 0.5, instrument 0.4, title 0.4, composer 0.2).
class Puttitle : public ::testing::Test {
protected:
    void SetUp() override {
        bodyFile.open();
        comlast.texout = 1;
        // With '&' after each staff, the number of separators in a title line shows how many
        // staves lie below the title.
        sepstaff = SepTable::filled('&');
    }

    // A pending block as the reader leaves it (position already based).
    static void pending(const std::string& inst, const std::string& main, const std::string& comp, int level) {
        // The three texts are fixed fields of 120 columns, so an absent text is 120 blanks and not
        // an empty string.
        comtitl.titinstq = title(inst);
        comtitl.titmainq = title(main);
        comtitl.titcompq = title(comp);
        comtitl.titpend = true;
        comtitl.ititlev = level;
    }

    Lines run(float pgtopsp, int nstaves = 1, bool lbigpage = false, int ititdef = 16) {
        // Each value comes out as pgtopsp times its unit over the top unit 0.5. For a top space of
        // 20 the instrument and title get 20 x 0.4 / 0.5 = 16.0 and the composer 20 x 0.2 / 0.5 =
        // 8.0.
        puttitle(ititdef, pgtopsp, 0.5f, '\\', 0.4f, 0.4f, 0.2f, nstaves, lbigpage, sepstaff);
        return bodyFile.records();
    }

    test::Harness h;
    SepTable sepstaff;
};

TEST_F(Puttitle, OneLineFormWithoutATitleBlock) {
    // Two staves need one separator, which moves the title from the bottom staff to the top one.
    EXPECT_EQ(run(20.0f, 2), Lines{R"(\znotes&\zcharnote{16}{\titles{20.0}{}{0}{}{0}{}{0}}\en%)"});
    EXPECT_EQ(comtitl.ititlev, 16);
    EXPECT_FALSE(comtitl.titpend);
    EXPECT_EQ(h.console(), "");
}

TEST_F(Puttitle, FullTitleBlock) {
    pending("Violin", "Sonata in A", "J. S. Bach", 20);
    const Lines expected = {R"(\znotes\zcharnote{20}{\titles{20.0}{Violin}{16.0}%)",
                            R"({Sonata in A}{16.0}{J. S. Bach}{8.0}}\en%)"};
    EXPECT_EQ(run(20.0f), expected);
    EXPECT_FALSE(comtitl.titpend);
    EXPECT_EQ(comtitl.titinstq, std::string(120, ' '));
    EXPECT_EQ(comtitl.titcompq, std::string(120, ' '));
    // Only the instrument and composer are blanked after use; the main title stays in the record.
    EXPECT_EQ(comtitl.titmainq, title("Sonata in A"));
    EXPECT_EQ(comtitl.ititlev, 20);
    EXPECT_EQ(h.console(), "");

    // The next page opens with the one-line form at the default position.
    bodyFile.open();
    // The level 20 of the used block does not carry over: the position is again the default passed
    // in, here 18.
    EXPECT_EQ(run(7.3f, 1, false, 18), Lines{R"(\znotes\zcharnote{18}{\titles{7.3}{}{0}{}{0}{}{0}}\en%)"});
}

TEST_F(Puttitle, SmallValuesDropTheLeadingZero) {
    pending("Violin", "Sonata", "Bach", 20);
    const Lines expected = {R"(\znotes\zcharnote{20}{\titles{1.0}{Violin}{.8}%)", R"({Sonata}{.8}{Bach}{.4}}\en%)"};
    EXPECT_EQ(run(1.0f), expected);
}

TEST_F(Puttitle, BlankComposerDoublesTheTitleValue) {
    pending("", "Sonata", "", 20);
    // With no composer the title value is 1.6, twice the .8 of a full block at the same top space.
    // A blank instrument or composer gets a plain 0 as its value.
    const Lines expected = {R"(\znotes\zcharnote{20}{\titles{1.0}{}{0}%)", R"({Sonata}{1.6}{}{0}}\en%)"};
    EXPECT_EQ(run(1.0f), expected);
    bodyFile.open();
    pending("", "Sonata", "", 20);
    const Lines at20 = {R"(\znotes\zcharnote{20}{\titles{20.0}{}{0}%)", R"({Sonata}{32.0}{}{0}}\en%)"};
    EXPECT_EQ(run(20.0f), at20);
}

TEST_F(Puttitle, LargeInterstaffForm) {
    pending("Violin", "Sonata", "Bach", 20);
    // Here the top space is a fixed 2.0 and each text present gets 2.0, whatever pgtopsp is. The
    // position is 16, overriding both the block's level 20 and, below, the default 18.
    const Lines expected = {R"(\znotes\zcharnote{16}{\titles{2.0}{Violin}{2.0}%)", R"({Sonata}{2.0}{Bach}{2.0}}\en%)"};
    EXPECT_EQ(run(20.0f, 1, true), expected);
    EXPECT_EQ(comtitl.ititlev, 16);

    bodyFile.open();
    EXPECT_EQ(run(20.0f, 1, true, 18), Lines{R"(\znotes\zcharnote{16}{\titles{2.0}{}{0}{}{0}{}{0}}\en%)"});
}

TEST_F(Puttitle, LargeInterstaffFormNeedsTheSwitch) {
    // The page argument alone is not enough; with bigistaff off, the ordinary block results even
    // though lbigpage is true.
    comlast.bigistaff = false;
    pending("Violin", "Sonata", "Bach", 20);
    const Lines expected = {R"(\znotes\zcharnote{20}{\titles{20.0}{Violin}{16.0}%)",
                            R"({Sonata}{16.0}{Bach}{8.0}}\en%)"};
    EXPECT_EQ(run(20.0f, 1, true), expected);
}

TEST_F(Puttitle, MissingTitleWarnsAndLeavesTheBracesEmpty) {
    pending("Violin", "", "Bach", 20);
    // The missing title keeps its computed 16.0 beside empty braces, unlike a missing instrument
    // or composer, whose value becomes 0.
    const Lines expected = {R"(\znotes\zcharnote{20}{\titles{20.0}{Violin}{16.0}%)", R"({}{16.0}{Bach}{8.0}}\en%)"};
    EXPECT_EQ(run(20.0f), expected);
    EXPECT_EQ(h.console(),
              "  \n WARNING\n   In a title block, you have specified instrument and/or\n"
              "   composer but no title for the piece.\n");
    // The log text is the console text with one leading blank less on each line.
    EXPECT_EQ(h.log(),
              " \nWARNING\n  In a title block, you have specified instrument and/or\n"
              "  composer but no title for the piece.\n");
}

TEST_F(Puttitle, DryPassWarnsAndClearsButWritesNothing) {
    comlast.texout = 0;
    pending("Violin", "", "Bach", 20);
    // Clearing the block in a dry pass too keeps it from appearing again on the following page.
    EXPECT_TRUE(run(20.0f).empty());
    EXPECT_NE(h.console().find("WARNING"), std::string::npos);
    EXPECT_NE(h.log().find("composer but no title for the piece."), std::string::npos);
    EXPECT_FALSE(comtitl.titpend);
    EXPECT_EQ(comtitl.titinstq, std::string(120, ' '));
    EXPECT_EQ(comtitl.titcompq, std::string(120, ' '));
}

TEST_F(Puttitle, SeparatorsPutTheTitleOnTheTopStaff) {
    // Three staves of one instrument, then one of another.
    sepstaff(1) = '|';
    sepstaff(2) = '|';
    sepstaff(3) = '&';
    // Four staves have three gaps, so this fourth separator must not show up in the line.
    sepstaff(4) = '&';
    EXPECT_EQ(run(20.0f, 4), Lines{R"(\znotes||&\zcharnote{16}{\titles{20.0}{}{0}{}{0}{}{0}}\en%)"});
}

TEST_F(Puttitle, PositionsAsPlainIntegers) {
    struct Case {
        int ititdef;
        bool pend;
        int level;
        const char* start;
    };
    // Without a block the default sets the position, with one its own level does. A level of 0
    // counts as a real position and does not fall back to 16.
    const Case cases[] = {
        {0, false, 0, R"(\znotes\zcharnote{0}{)"},
        {-3, false, 0, R"(\znotes\zcharnote{-3}{)"},
        {16, true, -2, R"(\znotes\zcharnote{-2}{)"},
        {16, true, 0, R"(\znotes\zcharnote{0}{)"},
        {16, true, 9, R"(\znotes\zcharnote{9}{)"},
        {100, false, 0, R"(\znotes\zcharnote{100}{)"},
    };
    for (const Case& c : cases) {
        bodyFile.open();
        // The previous call cleared any pending block, so a case that sets none really runs
        // without one.
        if (c.pend) pending("", "Sonata", "Bach", c.level);
        const Lines lines = run(20.0f, 1, false, c.ititdef);
        ASSERT_FALSE(lines.empty());
        // Only the start is compared, because the text after the position differs between the
        // one-line form and the block.
        EXPECT_EQ(lines[0].substr(0, std::string(c.start).size()), c.start) << c.ititdef << " " << c.level;
    }
}

}  // namespace
}  // namespace zvk
