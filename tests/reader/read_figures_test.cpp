// Figured bass in the second pass: the figure lists, floating figures, offsets and the one other figure voice.
#include <gtest/gtest.h>

#include <string>

#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/per_note_store.hpp"
#include "reader/read_figures.hpp"
#include "reader/reader_position.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// A voice that has read three notes, the last a quarter ending at 48.
void threeNotesRead(int ivx) {
    // The reader gets the start of the note by subtracting its length from the time the voice has
    // reached: 48 - 16 = 32. That is the time expected for a figure that does not float.
    commvl.ivx = ivx;
    all.nn(ivx) = 3;
    all.lennote(ivx, 3) = 16;
    all.itimev(ivx) = 48;
}

// Reads the figure that starts in column 1 of `input` for the voice's last note.
int readFigure(test::Harness& h, const std::string& input, int ivx) {
    EXPECT_TRUE(test::placeReader(h, input, 1));
    threeNotesRead(ivx);
    // The first character is handed over as an argument while the reader still stands at column 1,
    // and 3 is the number of the note the figure belongs to.
    return test::stopStatus([&] { readFigureItem(input[0], 3); });
}

// itfigtm is the start of the note plus ifigdt, so with the note at 32 a shift of 16 gives 48.
struct FigureCase {
    const char* symbol;
    const char* text;  // as kept, 10 columns
    int ifigup;
    int ifigdt;
    int itfigtm;
    int lfignote;
    int endColumn;
};

std::ostream& operator<<(std::ostream& out, const FigureCase& c) { return out << c.symbol; }

class Figures : public ::testing::TestWithParam<FigureCase> {};

TEST_P(Figures, AreStoredOnTheFirstFigureLine) {
    const FigureCase& c = GetParam();
    test::ReaderHarness h;
    ASSERT_EQ(readFigure(h, std::string(c.symbol) + " c4 /\n", 1), -1) << h.console();
    ASSERT_EQ(comfig.nfig(1), 1);
    EXPECT_EQ(comfig.nfig(2), 0);
    EXPECT_EQ(comfig.figtextq(1, 1), c.text);
    EXPECT_EQ(comfig.ifigup(1, 1), c.ifigup);
    EXPECT_EQ(comgrace.ifigdt(1, 1), c.ifigdt);
    EXPECT_EQ(comfig.itfigtm(1, 1), c.itfigtm);
    // The mark on the note is set for a figure at the note's own start and stays 0 for a floating
    // one.
    EXPECT_EQ(all.lfignote(1, 3), c.lfignote);
    EXPECT_EQ(all.iccol, c.endColumn);
    EXPECT_EQ(all.srclineq(all.iccol), ' ');
}

// In x386_ the count 3 times an eighth of 8 gives the shift 24, so the time is 32 + 24 = 56 and
// the text is what follows the two digits. The raise +1.5 rounds to 2. In the last row the text is
// cut to 10 columns, but the reader still passes all 12 characters and stops at 13.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Figures,
    ::testing::Values(FigureCase{"6", "6         ", 0, 0, 32, 1, 2},
                      FigureCase{"6+2", "6         ", 2, 0, 32, 1, 4},
                      FigureCase{"#6+1.5", "#6        ", 2, 0, 32, 1, 7},
                      FigureCase{"x146", "6         ", 0, 16, 48, 0, 5},
                      FigureCase{"x386_", "6_        ", 0, 24, 56, 0, 6},
                      FigureCase{"_", "_         ", 0, 0, 32, 1, 2},
                      FigureCase{"123456789012", "1234567890", 0, 0, 32, 1, 13}));

TEST(Figures, FollowOneAnotherInTheirLine) {
    test::ReaderHarness h;
    ASSERT_EQ(readFigure(h, "6 c4 /\n", 1), -1);
    // The fourth note is set up by hand because readFigure would put the voice back to three
    // notes. It ends at 56 and lasts 8, so its figure falls at 48.
    all.lennote(1, 4) = 8;
    all.itimev(1) = 56;
    all.nn(1) = 4;
    ASSERT_TRUE(test::placeReader(h, "5+3 c4 /\n", 1));
    ASSERT_EQ(test::stopStatus([] { readFigureItem('5', 4); }), -1);
    ASSERT_EQ(comfig.nfig(1), 2);
    EXPECT_EQ(comfig.figtextq(1, 2), "5         ");
    EXPECT_EQ(comfig.itfigtm(1, 2), 48);
    EXPECT_EQ(comfig.ifigup(1, 2), 3);
    EXPECT_EQ(all.lfignote(1, 4), 1);
}

TEST(FigureVoices, AnotherVoiceTakesTheSecondLine) {
    test::ReaderHarness h;
    ASSERT_EQ(readFigure(h, "7 c4 /\n", 3), -1);
    // The first voice other than 1 to carry a figure claims the second line and is remembered in
    // ivxfigb. The lists and the note marks are indexed by line, so lfignote(2, 3) is note 3 of
    // voice 3.
    EXPECT_EQ(comfig.ivxfigb, 3);
    EXPECT_EQ(comfig.nfig(2), 1);
    EXPECT_EQ(comfig.nfig(1), 0);
    EXPECT_EQ(all.lfignote(2, 3), 1);
    EXPECT_EQ(all.lfignote(1, 3), 0);
    ASSERT_EQ(readFigure(h, "6 c4 /\n", 1), -1);
    EXPECT_EQ(comfig.nfig(1), 1);
    // Voice 1 has the first line to itself, so its figures never touch the claim of voice 3.
    EXPECT_EQ(comfig.ivxfigb, 3);
}

TEST(FigureVoices, AThirdVoiceWithFiguresEndsTheRun) {
    test::ReaderHarness h;
    ASSERT_EQ(readFigure(h, "7 c4 /\n", 3), -1);
    // Drops earlier output so that the exact comparison below sees just this message.
    h.clearOutput();
    EXPECT_EQ(readFigure(h, "7 c4 /\n", 4), 1);
    EXPECT_EQ(h.console(), "\n Figures not allowed in >1 voice above first\n");
    EXPECT_EQ(comfig.nfig(2), 1);
}

TEST(FigureVoices, TheFigureVoiceStartsFreeAtEverySecondPass) {
    test::ReaderHarness h;
    ASSERT_EQ(readFigure(h, "7 c4 /\n", 3), -1);
    // Without clearing the claim, voice 4 would be refused on account of a voice that had figures
    // before the reset.
    resetSecondPassRecords();
    EXPECT_EQ(comfig.ivxfigb, 0);
    EXPECT_EQ(readFigure(h, "7 c4 /\n", 4), -1) << h.console();
    EXPECT_EQ(comfig.ivxfigb, 4);
}

TEST(FloatingFigures, NeedACountDigitAndADurationCode) {
    struct Case {
        const char* symbol;
        const char* message;
    };
    // The first two symbols lack a digit in one of the two places. The other two have both digits,
    // but 7 and 5 are not note values, so they get past the digit check and fail with a different
    // message.
    for (const Case& c : {Case{"xa46", "A floating figure needs a count digit and a duration digit after \"x\""},
                          Case{"x1a6", "A floating figure needs a count digit and a duration digit after \"x\""},
                          Case{"x176", "You entered an invalid note value"},
                          Case{"x156", "You entered an invalid note value"}}) {
        test::ReaderHarness h;
        EXPECT_EQ(readFigure(h, std::string(c.symbol) + " c4 /\n", 1), 1) << c.symbol;
        EXPECT_EQ(h.console(), std::string(" ") + c.message + "\n") << c.symbol;
    }
}

TEST(Figures, BeforeTheFirstNoteAreRefused) {
    test::ReaderHarness h;
    ASSERT_TRUE(test::placeReader(h, "6 c4 /\n", 1));
    commvl.ivx = 1;
    // Calls the reader directly because readFigure would give the voice three notes. With note 0
    // there is no start time to work from, and nothing is stored.
    EXPECT_EQ(test::stopStatus([] { readFigureItem('6', 0); }), 1);
    EXPECT_EQ(h.console(), " A figure must follow the note it belongs to, voice 1\n");
    EXPECT_EQ(comfig.nfig(1), 0);
}

TEST(FiguresCapacity, ALineTakesSeventyFourFiguresPerBlock) {
    test::ReaderHarness h;
    // Each call sets the voice back to the same note, so all 74 figures share one time. Duplicates
    // are accepted, and the one past the end is refused without being counted.
    for (int i = 1; i <= 74; ++i) ASSERT_EQ(readFigure(h, "6 c4 /\n", 1), -1) << i;
    EXPECT_EQ(readFigure(h, "6 c4 /\n", 1), 1);
    EXPECT_NE(h.console().find("itfigtm"), std::string::npos) << h.console();
    EXPECT_EQ(comfig.nfig(1), 74);
}

TEST(FigureMarks, AreClearedForBothLinesAtABlockStart) {
    test::ReaderHarness h;
    ASSERT_EQ(readFigure(h, "7 c4 /\n", 3), -1);
    ASSERT_EQ(readFigure(h, "6 c4 /\n", 1), -1);
    // The call is for voice 1, yet it must also clear the second line, whose marks came from voice
    // 3. A mark left there would claim a figure for a note of the next block.
    newvoice(1, 't', false);
    EXPECT_EQ(all.lfignote(1, 3), 0);
    EXPECT_EQ(all.lfignote(2, 3), 0);
}

}  // namespace
}  // namespace zvk
