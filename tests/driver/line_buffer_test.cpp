// Line fetch, macro playback and the character readers.
#include <gtest/gtest.h>

#include "common/records/inbuff.hpp"
#include "common/records/macro_state.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/pass2_state.hpp"
#include "driver/line_buffer.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

TEST(Getbuf, HandsOutStoredLinesPaddedAndStopsAtTheEnd) {
    test::Harness h;
    h.load("abc\n\n");
    test::rewindBuffer();
    Line line;
    ASSERT_TRUE(getbuf(line));
    EXPECT_EQ(line.str(), "abc" + std::string(125, ' '));
    // The position moves by the stored length, 3, and not by the 128 columns handed out.
    EXPECT_EQ(inbuff.ibufpos, 3);
    ASSERT_TRUE(getbuf(line));
    EXPECT_EQ(line.str(), std::string(128, ' '));
    EXPECT_FALSE(getbuf(line));
    // At the end inextln rests one past the last line, and a failed fetch does not push it
    // further.
    EXPECT_EQ(inbuff.inextln, 3);
}

TEST(CharacterReader, HandsOutEveryColumnThenTheNextLine) {
    test::Harness h;
    h.load("0123456789\nX\n");
    test::rewindBuffer();
    Line line;
    // `col` is the column handed out last, so 128 means that the line is used up and the next call
    // must fetch one.
    int col = 128;
    char ch = '?';
    std::string got;
    for (int i = 0; i < 128; ++i) {
        ASSERT_TRUE(getchar(line, col, ch));
        got += ch;
    }
    EXPECT_EQ(got, "0123456789" + std::string(118, ' '));
    ASSERT_TRUE(getchar(line, col, ch));
    EXPECT_EQ(ch, 'X');
    EXPECT_EQ(col, 1);
}

TEST(CharacterReader, FirstPassCountsLinesAndEndsCleanly) {
    test::Harness h;
    h.load("ab\ncd\n");
    test::rewindBuffer();
    c1omget.nlineinp = 0;
    Line line;
    int col = 128;
    char ch = '?';
    ASSERT_TRUE(g1etchar(line, col, ch));
    EXPECT_EQ(c1omget.nlineinp, 1);
    col = 128;  // a parser skipping the rest of the line
    ASSERT_TRUE(g1etchar(line, col, ch));
    EXPECT_EQ(ch, 'c');
    EXPECT_EQ(c1omget.nlineinp, 2);
    col = 128;
    // Asking again at the end is harmless: each call fails in the same way and leaves both the
    // character and the column alone.
    for (int i = 0; i < 3; ++i) {
        ch = '?';
        EXPECT_FALSE(g1etchar(line, col, ch));
        EXPECT_EQ(ch, '?');
        EXPECT_EQ(col, 128);
    }
    EXPECT_TRUE(c1omget.inputend1);
    EXPECT_FALSE(comget.endinput);
}

TEST(CharacterReader, SecondPassUsesItsOwnEndFlag) {
    test::Harness h;
    h.load("a\n");
    test::rewindBuffer();
    Line line;
    int col = 128;
    char ch;
    ASSERT_TRUE(getchar(line, col, ch));
    col = 128;
    // Each pass has its own end flag, so reaching the end in one does not make the other believe
    // that its input is over.
    EXPECT_FALSE(getchar(line, col, ch));
    EXPECT_TRUE(comget.endinput);
    EXPECT_FALSE(c1omget.inputend1);
}

// Sets up macro 1 as recorded from column begCol of line begLine (buffer
// position begPos) to its "M" on line endLine at buffer position endPos.
void recordMacro(int begLine, int begCol, int begPos, int endLine, int endPos) {
    // Positions count from the start of the whole text store, while columns count within a line,
    // so a macro that begins on a later line has different values for the two.
    commac.imacro = 1;
    c1ommac.macbegln(1) = begLine;
    c1ommac.macbegcol(1) = begCol;
    c1ommac.macbegpos(1) = begPos;
    c1ommac.macendln(1) = endLine;
    c1ommac.macendpos(1) = endPos;
}

TEST(MacroPlayback, PlaysTheRecordedTextThenRestoresTheLine) {
    test::Harness h;
    // Line 1: "MR1 c4 d" (8), line 2: "e M" (3), line 3: "MP1 f" (5).
    h.load("MR1 c4 d\ne M\nMP1 f\n");
    recordMacro(1, 4, 4, 2, 8 + 3);
    test::rewindBuffer();
    Line line;
    ASSERT_TRUE(getbuf(line));
    ASSERT_TRUE(getbuf(line));
    ASSERT_TRUE(getbuf(line));  // the play command's line
    commac.linesave = line;
    // Column 4 is the blank after "MP1", so reading goes on with the "f" in column 5 once the
    // macro is over.
    commac.icolsave = 4;
    commac.playmacro = true;
    c1ommac.iplayln = 1;
    c1omget.nlineinp = 3;
    int col = 128;
    char ch;
    std::string got;
    while (g1etchar(line, col, ch)) {
        got += ch;
        // Ends the loop at "f", before the padding of the play line is read.
        if (col == 5 && line(1) == 'M' && line(3) == '1') break;  // back on the play line
    }
    // The macro's first line is handed out from its recorded column on, moved to column 1 and
    // padded again to 128. The last line still includes its "M".
    EXPECT_EQ(got, " c4 d" + std::string(123, ' ') + "e M" + std::string(125, ' ') + "f");
    EXPECT_EQ(c1omget.nlineinp, 3);  // played lines are not counted
    EXPECT_FALSE(commac.playmacro);
    EXPECT_FALSE(commac.macended);
}

TEST(MacroPlayback, ARecordingThatStartsAtTheLineEndPlaysAFirstLineOfOneBlank) {
    test::Harness h;
    h.load("c4 MR1\nd M\n");
    // The recording began at column 7, the blank after the number at the end
    // of line 1: its text would start at position 7, after the line's text.
    recordMacro(1, 7, 7, 2, 6 + 3);
    test::rewindBuffer();
    Line line;
    ASSERT_TRUE(getbuf(line));
    ASSERT_TRUE(getbuf(line));
    commac.playmacro = true;
    c1ommac.iplayln = 1;
    bool end = false;
    ASSERT_TRUE(read10(line, end));
    EXPECT_EQ(line.str(), std::string(128, ' '));
    ASSERT_TRUE(read10(line, end));
    EXPECT_EQ(line.cols(1, 3), "d M");
    // read10 returns false in two situations: macended says that the macro is over, `end` that the
    // input is. Only the first may be set here.
    EXPECT_FALSE(read10(line, end));
    EXPECT_TRUE(commac.macended);
    EXPECT_FALSE(end);
}

TEST(TextRoutines, LenstrChaxUpcaseq) {
    test::Harness h;
    EXPECT_EQ(lenstr("ab  ", 4), 2);
    EXPECT_EQ(lenstr("    ", 4), 0);
    // Only trailing blanks are left out; a tab inside the text counts as a character.
    EXPECT_EQ(lenstr("a\tb ", 4), 3);
    EXPECT_EQ(chax(92), '\\');
    EXPECT_EQ(chax(48 + 7), '7');
    EXPECT_EQ(upcaseq('c'), 'C');
    // Despite the word "Warning" in its message, an argument that is not a letter stops the run
    // with status 1.
    EXPECT_EQ(test::stopStatus([] { upcaseq('!'); }), 1);
    EXPECT_EQ(h.console(), " Warning, upcaseq was called with improper argument: !\n");
}

TEST(TextRoutines, ALineReadsBlankOutsideItsColumns) {
    Line line("abc");
    // Columns 0 and 129 lie just outside the line. Reading them gives a blank, so a look one
    // column too far needs no check of its own.
    EXPECT_EQ(line(0), ' ');
    EXPECT_EQ(line(1), 'a');
    EXPECT_EQ(line(129), ' ');
    EXPECT_EQ(line.cols(2, 3), "bc");
}

}  // namespace
}  // namespace zvk

namespace zvk {
namespace {

// Reads every remaining line as the first pass would.
std::vector<std::string> remainingLines() {
    // Starts at the current read position and does not rewind; callers that want the whole text
    // set inextln and ibufpos first.
    std::vector<std::string> lines;
    Line line;
    bool end = false;
    while (read10(line, end)) lines.push_back(line.cols(1, lenstr(line.str())));
    return lines;
}

TEST(ClosingSlash, IsAppendedToTheLastLineAndHandedOutAsALine) {
    test::Harness h;
    h.load("c4 d\ne f\n");
    inbuff.inextln = 1;
    inbuff.ibufpos = 0;
    // The last line has to be handed out before the slash is supplied. The slash is added to that
    // line, and the position is set so that only the new " /" comes next.
    EXPECT_EQ(remainingLines().size(), 2u);
    supplyClosingSlash();
    EXPECT_EQ(remainingLines(), (std::vector<std::string>{" /"}));
    // "e f" grows from 3 to 5 characters while the number of lines stays at two.
    EXPECT_EQ(inbuff.lenline(2), 5);
    inbuff.inextln = 1;  // the second pass sees the line with " /" at its end
    inbuff.ibufpos = 0;
    EXPECT_EQ(remainingLines(), (std::vector<std::string>{"c4 d", "e f /"}));
}

TEST(ClosingSlash, BecomesALineOfItsOwnWhenTheLastLineIsFull) {
    test::Harness h;
    // Adding " /" would make 129 characters, one more than a line holds, so the slash has to take
    // a new line.
    h.load(std::string(127, 'c') + "\n");
    inbuff.inextln = 1;
    inbuff.ibufpos = 0;
    remainingLines();
    supplyClosingSlash();
    EXPECT_EQ(remainingLines(), (std::vector<std::string>{" /"}));
    inbuff.inextln = 1;
    inbuff.ibufpos = 0;
    EXPECT_EQ(remainingLines(), (std::vector<std::string>{std::string(127, 'c'), " /"}));
}

TEST(ClosingSlash, NeedsRoomInTheTextStore) {
    test::Harness h;
    std::string text;
    // 512 lines of 128 characters fill the store exactly, leaving no room for the two characters
    // of " /" wherever they go.
    for (int i = 0; i < 512; ++i) text += std::string(127, 'a') + "b\n";
    h.load(text);
    // Puts the reader past the last line, as it would be once all the input had been handed out.
    inbuff.inextln = inbuff.nbuflines + 1;
    EXPECT_EQ(test::stopStatus([] { supplyClosingSlash(); }), 1);
    EXPECT_EQ(h.console(), " Too many characters in input file\n");
}

}  // namespace
}  // namespace zvk
