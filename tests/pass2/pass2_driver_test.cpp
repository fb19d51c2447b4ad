// The second pass's driver over whole small scores: preamble, bar comments, bar-start TeX, breaks, the end of the piece and the TeX file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/records/bar_layout.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/score_layout.hpp"
#include "pass2/pass2_run.hpp"

namespace zvk::test {
namespace {

// Tests change single numbers of this line: the seventh is the pickup, the ninth and tenth are the
// pages and systems. The last two have to agree with the page and system lists in the Handover.
const std::string kOneSystemHeader = "1 1 4 4 4 4 0 0 1 1 20 0";
// The 6.0 is the default topsp of a page in the hand-over.
const std::string kTitleLine = "\\znotes\\zcharnote{16}{\\titles{6.0}{}{0}{}{0}{}{0}}\\en%\n";
// The skip is half the last page's topsp: 6.0 gives 3.0 here, and a topsp of 8.0 gives 4.0 in the
// page-break test.
const std::string kPieceEnd = "\\Endpiece\n\\vskip3.0\\Interligne\\eject\\endmuflex\n\\bye\n";

// The default hand-over is one page with one system of one bar, so only the bar count changes. The
// stretch follows from its fields: (524 - 20 x 1 - 0.4 x 2) / (2 x 1 + 20) = 503.2 / 22.
Handover twoBarsOneSystem() {
    Handover h;
    h.systems[0].nbar = 2;
    return h;
}

TEST(SecondPassDriver, WritesPreambleTitleBarsAndEnd) {
    SecondPassRun run;
    run.h.load(run.header(kOneSystemHeader) + "c4 d e f g a b c /\n");
    // A result of -1 means that zvkb returned by itself; a stop would give its exit status
    // instead.
    ASSERT_EQ(run.pass(twoBarsOneSystem()), -1) << run.h.console();
    EXPECT_EQ(run.tex(), onePianoPreamble() + kTitleLine +
                             "% Bar count 1\n% bar 1\n% Bar count 2\n\\xbar\n% bar 2\n" + kPieceEnd);
    // (W - size x fixed width - 0.4 per bar - sysfixw) / (bars x aftrule + elsys - syselused)
    EXPECT_FLOAT_EQ(run.stretchsys(1), 503.2f / 22.0f);
    EXPECT_EQ(run.ncalls, 1);
    const std::string path = run.h.dir().string() + "/song.tex";
    EXPECT_EQ(run.h.console(), "\n Starting second ZVK pass\n\n\n  Bar 1  Bar 2\n Writing " + path +
                                   "\n Done with second ZVK pass.\n");
    // The log has no leading blank line, and only its closing message adds the advice to run TeX.
    EXPECT_EQ(run.h.log(), "Starting second ZVK pass\n\n  Bar 1  Bar 2\nWriting " + path +
                               "\n Done with second ZVK pass.  Now run TeX\n");
}

TEST(SecondPassDriver, DryPassWritesNothingAndTheWritingPassAfterItIsUnchanged) {
    SecondPassRun alone;
    alone.h.load(alone.header(kOneSystemHeader) + "c4 d e f g a b c /\n");
    // The reference is a writing pass that had no dry pass before it; isoptim is true in both
    // runs, so their results can be compared directly.
    ASSERT_EQ(alone.pass(twoBarsOneSystem(), true, true), -1);
    const std::string expected = alone.tex();
    const float stretch = alone.stretchsys(1);

    SecondPassRun run;
    run.h.load(run.header(kOneSystemHeader) + "c4 d e f g a b c /\n");
    ASSERT_EQ(run.pass(twoBarsOneSystem(), false, true), -1) << run.h.console();
    EXPECT_FALSE(run.texExists());
    EXPECT_EQ(run.h.console(), "");
    EXPECT_FLOAT_EQ(run.stretchsys(1), stretch);
    // Clearing the stretch left by the dry pass makes sure that the value checked below was worked
    // out again by the writing pass.
    run.stretchsys(1) = 0.0f;
    ASSERT_EQ(run.pass(twoBarsOneSystem(), true, true), -1) << run.h.console();
    EXPECT_EQ(run.tex(), expected);
    EXPECT_EQ(run.stretchsys(1), stretch);
    EXPECT_EQ(run.h.console(), "");
    EXPECT_EQ(run.ncalls, 2);
}

TEST(SecondPassDriver, PickupBarIsBarZero) {
    SecondPassRun run;
    // The seventh number, 1, makes a pickup of one quarter note: five quarters split into 1 and 4.
    // The bars count as 0 and 1, and \advance\barno by -1 moves TeX's own counter back to match.
    run.h.load(run.header("1 1 4 4 4 4 1 0 1 1 20 0") + "c4 d e f g /\n");
    ASSERT_EQ(run.pass(twoBarsOneSystem()), -1) << run.h.console();
    EXPECT_EQ(run.tex(), onePianoPreamble() + "\\advance\\barno by -1\n" + kTitleLine +
                             "% Bar count 0\n% bar 1\n% Bar count 1\n\\xbar\n% bar 2\n" + kPieceEnd);
    EXPECT_NE(run.h.console().find("  Bar 0  Bar 1"), std::string::npos);
}

TEST(SecondPassDriver, BarCountFieldIsOneColumnWiderThanTheNumber) {
    SecondPassRun run;
    std::string music;
    for (int bar = 1; bar <= 10; ++bar) music += "c0 ";
    run.h.load(run.header(kOneSystemHeader) + music + "/\n");
    Handover h;
    h.systems[0].nbar = 10;
    ASSERT_EQ(run.pass(h), -1) << run.h.console();
    // The field grows with the number, so exactly one blank stands before both 9 and 10. A fixed
    // width would leave two blanks before the 9.
    EXPECT_NE(run.tex().find("% Bar count 9\n\\xbar\n% bar 9\n% Bar count 10\n"), std::string::npos);
}

TEST(SecondPassDriver, LineAndPageBreaksWithTheirStretches) {
    SecondPassRun run;
    run.h.load(run.header("1 1 4 4 4 4 0 0 2 3 20 0") + "c0 c0 c0 /\n");
    Handover h;
    h.pages = {PageHandover{2, 6.0f, 10.0f}, PageHandover{1, 8.0f, 12.0f}};
    // Each system has its own first bar, elsys and wfixsys, and the third also an indentation, so
    // a stretch worked out from the wrong system's row would show.
    h.systems = {SystemHandover{1, 2.0f, 1, 10.0f, 1.0f, 0.0f}, SystemHandover{2, 2.0f, 1, 20.0f, 1.0f, 0.0f},
                 SystemHandover{3, 2.0f, 1, 30.0f, 2.0f, 0.1f}};
    ASSERT_EQ(run.pass(h), -1) << run.h.console();
    // A break inside a page is just \alaligne. A page break closes the piece, skips half the old
    // page's topsp, ejects, sets the new page's staff distance and writes the title line again
    // with the new topsp.
    EXPECT_EQ(run.tex(), onePianoPreamble() + kTitleLine + "% Bar count 1\n% bar 1\n% Bar count 2\n\\alaligne\n% bar 2\n" +
                             "% Bar count 3\n\\stoppiece%\n\\vskip3.0\\Interligne\\eject%\n"
                             "\\interstaff{12.0}\\contpiece\n"
                             "\\znotes\\zcharnote{16}{\\titles{8.0}{}{0}{}{0}{}{0}}\\en%\n% bar 3\n"
                             "\\Endpiece\n\\vskip4.0\\Interligne\\eject\\endmuflex\n\\bye\n");
    // Size 20 times wfixsys 1 gives the 20 taken off, one bar the 0.4, and 1 x aftrule + elsys 10
    // the divisor 11.
    EXPECT_FLOAT_EQ(run.stretchsys(1), (524.0f - 20.0f - 0.4f) / 11.0f);
    EXPECT_FLOAT_EQ(run.stretchsys(2), (524.0f - 20.0f - 0.4f) / 21.0f);
    // The last system's own indentation and fixed width.
    EXPECT_FLOAT_EQ(run.stretchsys(3), (524.0f * 0.9f - 40.0f - 0.4f) / 31.0f);
}

TEST(SecondPassDriver, LargeInterstaffPage) {
    SecondPassRun run;
    run.h.load(run.header("1 1 4 4 4 4 0 0 2 2 20 0") + "c0 c0 /\n");
    Handover h;
    // The second page's staff distance of 24 is above 20. It is written as 10.0, the title gets
    // 2.0 instead of the topsp of 8.0, and the page ends with \vfill instead of a measured skip.
    h.pages = {PageHandover{1, 6.0f, 10.0f}, PageHandover{1, 8.0f, 24.0f}};
    h.systems = {SystemHandover{1, 2.0f, 1, 10.0f, 1.0f, 0.0f}, SystemHandover{2, 2.0f, 1, 20.0f, 1.0f, 0.0f}};
    ASSERT_EQ(run.pass(h), -1) << run.h.console();
    const std::string tex = run.tex();
    // The match includes \contpiece because the preamble holds an \interstaff{10.0} of its own for
    // the first page.
    EXPECT_NE(tex.find("\\interstaff{10.0}\\contpiece\n"), std::string::npos);
    EXPECT_NE(tex.find("\\titles{2.0}{}{0}{}{0}{}{0}}"), std::string::npos);
    EXPECT_NE(tex.find("\\Endpiece\n\\vfill\\eject\\endmuflex\n\\bye\n"), std::string::npos);
}

TEST(SecondPassDriver, KeyAndMeterChangesInsideASystem) {
    SecondPassRun run;
    run.h.load(run.header(kOneSystemHeader) + "c0 /\nK+0+2 c0 /\nm3434 c4 d e /\n");
    Handover h;
    h.systems[0].nbar = 3;
    ASSERT_EQ(run.pass(h), -1) << run.h.console();
    EXPECT_NE(run.tex().find("% Bar count 2\n\\xbar\\addspace{-\\afterruleskip}\\generalsignature{2}%\n"
                             "\\zchangecontext\\addspace{-.5\\afterruleskip}%\n% bar 1\n"),
              std::string::npos)
        << run.tex();
    EXPECT_NE(run.tex().find("% Bar count 3\n\\generalmeter{\\meterfrac{3}{4}}%\n\\newtimes0%\n% bar 1\n"),
              std::string::npos)
        << run.tex();
}

TEST(SecondPassDriver, FinalBarLineFromTheLastSymbol) {
    struct Case {
        const char* symbol;
        const char* end;
    };
    // The symbol on the last bar selects the closing macros. Even Rb, which sets no bar line of
    // its own, ends with \endpiece and not with the \Endpiece of a piece without a symbol.
    for (const Case& c : {Case{"Rr", "\\setrightrepeat\\endpiece"}, Case{"Rd", "\\setdoublebar\\endpiece"},
                          Case{"Rb", "\\endpiece"}}) {
        SecondPassRun run;
        run.h.load(run.header(kOneSystemHeader) + "c0 " + c.symbol + " /\n");
        ASSERT_EQ(run.pass(Handover{}), -1) << run.h.console();
        EXPECT_NE(run.tex().find(std::string("% bar 1\n") + c.end + "\n\\vskip"), std::string::npos)
            << c.symbol << "\n"
            << run.tex();
    }
}

TEST(SecondPassDriver, RightRepeatCarriedIntoTheNextBlock) {
    SecondPassRun run;
    run.h.load(run.header(kOneSystemHeader) + "c0 Rr /\nc0 /\n");
    ASSERT_EQ(run.pass(twoBarsOneSystem()), -1) << run.h.console();
    // The repeat is read with the first block but written at the start of the next bar, before
    // \xbar, because it changes the bar line that \xbar draws.
    EXPECT_NE(run.tex().find("% Bar count 2\n\\setrightrepeat\n\\xbar\n% bar 1\n"), std::string::npos) << run.tex();
}

TEST(SecondPassDriver, MultibarRestShowsItsBarsAndNumbersOn) {
    SecondPassRun run;
    run.h.load(run.header(kOneSystemHeader) + "c0 | rm4 | c0 /\n");
    Handover h;
    // The four-bar rest takes a single bar of the layout, so the system has 3 bars although the
    // numbering runs to 6.
    h.systems[0].nbar = 3;
    ASSERT_EQ(run.pass(h), -1) << run.h.console();
    EXPECT_NE(run.h.console().find("  Bar 1\n Multibar rest, bars   2-   5\n  Bar 6"), std::string::npos)
        << run.h.console();
    EXPECT_NE(run.tex().find("% Bar count 2\n\\xbar\n% bar 2\n% Bar count 6\n"), std::string::npos) << run.tex();
}

// A stand-in bar writer that leaves a dotted note's space wish at the end of
// every bar, in a last segment of 8 at squeeze 1 (one elastic unit of 2).
void dottedEnd(int, BarArrays& bar, ClefTable&) {
    // The usual mark is still written, so the test can check where the hard space falls between
    // the bars.
    markBar(0, bar, comclefq.clefsymq);
    comnsp.iendsp = 1;
    comnsp.spafter(1) = 0.7f;
    comnsp.nvmxprev(1) = 1;
    comnsp.ivmxprev(1, 1) = 1;
    comnsp.nsegbar = 1;
    // The spacing is the square root of half the duration, so 8 gives sqrt(4) = 2 elastic units.
    comnsp.segdur(1) = 8.0f;
    bar.sqzseg(1) = 1.0f;
}

TEST(SecondPassDriver, HardSpaceWhenThePreviousBarEndsShortOfRoom) {
    SecondPassRun run;
    setBarWriterForTests(&dottedEnd);
    run.h.load(run.header(kOneSystemHeader) + "c0 c0 /\n");
    Handover h = twoBarsOneSystem();
    // 24 x 20 = 480 of the 524 points become fixed width, which leaves a stretch of just 1.56.
    h.systems[0].wfixsys = 24.0f;
    ASSERT_EQ(run.pass(h), -1) << run.h.console();
    // R = (0.3 + 0.7) x 6 = 6 against A = 2 x 2 - 6 = -2: a hard space of
    // fixed width 12 and room 2; P = (524 - 480 - 0.8 - 12) / (2 + 20 - 2).
    const float p = 31.2f / 20.0f;
    EXPECT_FLOAT_EQ(run.stretchsys(1), p);
    // The hard space is its fixed width less its room at the final stretch: 12 - 2 x 1.56 = 8.88,
    // written in four columns as " 8.9".
    EXPECT_NE(run.tex().find("% Bar count 2\n\\hardspace{ 8.9pt}%\n\\xbar\n% bar 2\n"), std::string::npos)
        << run.tex();
}

TEST(SecondPassDriver, SystemWithNoElasticRoomStopsTheWritingPassOnly) {
    Handover h;
    h.systems[0].elsys = -1.0f;  // one bar: 1 x aftrule + elsys = 0
    SecondPassRun dry;
    dry.h.load(dry.header(kOneSystemHeader) + "c0 /\n");
    ASSERT_EQ(dry.pass(h, false, true), -1) << dry.h.console();
    // The divisor is 0 and the float division gives infinity. The dry pass goes on with it, while
    // the writing pass below stops with status 1 before a TeX file exists.
    EXPECT_TRUE(std::isinf(dry.stretchsys(1)));

    SecondPassRun run;
    run.h.load(run.header(kOneSystemHeader) + "c0 /\n");
    EXPECT_EQ(run.pass(h), 1);
    EXPECT_NE(run.h.console().find(" System 1 has no elastic room left to stretch: please put fewer bars in it\n"),
              std::string::npos)
        << run.h.console();
    EXPECT_FALSE(run.texExists());
}

TEST(SecondPassDriver, SystemsMustMatchTheHandover) {
    SecondPassRun run;
    run.h.load(run.header(kOneSystemHeader) + "c0 /\n");
    Handover h;
    h.pages[0].nsys = 2;
    // The second system would start at bar 5, which a score of one bar does not reach, so the pass
    // finds one system and stops.
    h.systems = {SystemHandover{}, SystemHandover{5, 2.0f, 1, 20.0f, 1.0f, 0.0f}};
    EXPECT_EQ(run.pass(h), 1);
    EXPECT_NE(run.h.console().find("the second pass found 1 systems where the first pass laid out 2"),
              std::string::npos)
        << run.h.console();
}

TEST(SecondPassDriver, WithoutAStandInTheBarWriterWritesTheBar) {
    SecondPassRun run;
    setBarWriterForTests(nullptr);
    run.h.load(run.header(kOneSystemHeader) + "c0 /\n");
    EXPECT_EQ(run.pass(Handover{}), -1) << run.h.console();
    // A whole note: one segment of 64 with the square-root spacing, sqrt(32).
    EXPECT_NE(run.tex().find("% Bar count 1\n\\pnotes{5.66}\\wh c\\en%\n\\Endpiece\n"), std::string::npos)
        << run.tex();
}

}  // namespace
}  // namespace zvk::test
