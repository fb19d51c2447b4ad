// The TeX line accumulator: the 72-column rule, long pieces kept whole, the write guard and the placeholder marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barwriter/tex_line.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/scratch_units.hpp"
#include "common/tex_body.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

using Lines = std::vector<std::string>;

// A piece of n characters: the letters a, b, c, ... in turn.
std::string piece(int n, char first = 'a') {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(first + i % 26);
    return s;
}

struct TexLineTest : ::testing::Test {
    test::Harness h;
    std::string line;
    int len = 0;

    void SetUp() override {
        comlast.texout = 1;
        bodyFile.open();
    }
    void add(const std::string& text) { addstr(text, static_cast<int>(text.size()), line, len); }
};

TEST_F(TexLineTest, ALineMayFillExactlySeventyTwoColumnsAndIsWrittenWhenTheNextPieceComes) {
    add(piece(60));
    add(piece(12, 'A'));
    EXPECT_EQ(len, 72);
    EXPECT_EQ(line, piece(60) + piece(12, 'A'));
    EXPECT_TRUE(bodyFile.records().empty());
    add("x");
    EXPECT_EQ(bodyFile.records(), (Lines{piece(60) + piece(12, 'A') + "%"}));
    EXPECT_EQ(bodyFile.records()[0].size(), 73u);
    EXPECT_EQ(line, "x");
    EXPECT_EQ(len, 1);
}

TEST_F(TexLineTest, APieceOfTheLineItselfIsAppendedAsItWas) {
    add("abc");
    // Fits on the line: taken from the line as it stands.
    addstr(std::string_view(line).substr(1, 2), 2, line, len);
    EXPECT_EQ(line, "abcbc");
    EXPECT_EQ(len, 5);
    // Would pass column 72: the line is written first, the piece still holds its characters.
    add(piece(60));
    addstr(std::string_view(line).substr(0, 10), 10, line, len);
    EXPECT_EQ(bodyFile.records(), (Lines{"abcbc" + piece(60) + "%"}));
    EXPECT_EQ(line, "abcbcabcde");
    EXPECT_EQ(len, 10);
}

TEST_F(TexLineTest, APieceThatWouldPassColumnSeventyTwoStartsTheNextLine) {
    add(piece(60));
    add(piece(13, 'A'));
    EXPECT_EQ(bodyFile.records(), (Lines{piece(60) + "%"}));
    EXPECT_EQ(line, piece(13, 'A'));
    EXPECT_EQ(len, 13);
}

TEST_F(TexLineTest, APieceLongerThanALineIntoAnEmptyLineWritesAPercentAloneAndIsKeptWhole) {
    // The tempo piece above the top staff carries up to 80 characters of
    // user text beside its fixed part.
    const std::string tempo = piece(113);
    add(tempo);
    EXPECT_EQ(bodyFile.records(), (Lines{"%"}));
    EXPECT_EQ(line, tempo);
    EXPECT_EQ(len, 113);
    // A piece of no characters now writes the over-long line, whole.
    add("");
    EXPECT_EQ(bodyFile.records(), (Lines{"%", tempo + "%"}));
    EXPECT_EQ(len, 0);
    EXPECT_EQ(line, "");
}

TEST_F(TexLineTest, APieceOfNoCharactersChangesAnOrdinaryLineNot) {
    add("\\qu c");
    addstr("ignored", 0, line, len);
    EXPECT_EQ(line, "\\qu c");
    EXPECT_EQ(len, 5);
    EXPECT_TRUE(bodyFile.records().empty());
}

TEST_F(TexLineTest, OnlyTheLeadingCharactersOfThePieceAreTaken) {
    add("\\qu");
    addstr(" c\\en", 2, line, len);
    EXPECT_EQ(line, "\\qu c");
    EXPECT_EQ(len, 5);
}

TEST_F(TexLineTest, FlushWritesTheRestOfTheLineWithAPercentAndEmptiesIt) {
    line = "\\pnotes{1.5}";  // the bar writer opens a note group directly
    len = 12;
    add("\\qa c");
    add("\\en");
    flushTexLine(line, len);
    EXPECT_EQ(bodyFile.records(), (Lines{"\\pnotes{1.5}\\qa c\\en%"}));
    EXPECT_EQ(len, 0);
    EXPECT_EQ(line, "");
    flushTexLine(line, len);  // an empty line writes nothing
    EXPECT_EQ(bodyFile.records().size(), 1u);
}

TEST_F(TexLineTest, ALongPieceAfterShortOnesIsWrittenWholeWithItsClosingCharacters) {
    const std::string header = "\\zcharnote{17}{\\bf " + piece(80, 'A') + "}";
    add("\\znotes");
    add(header);
    add("\\en");
    flushTexLine(line, len);
    EXPECT_EQ(bodyFile.records(), (Lines{"\\znotes%", header + "%", "\\en%"}));
}

// Lengths of pieces chosen to meet every branch of the rule: exactly 72,
// one past, an over-long piece, empty pieces.
const std::vector<int> kSequence = {60, 12, 1, 71, 0, 2, 73, 0, 5, 90, 9, 9, 9, 9, 9, 9, 9, 9, 9};

TEST_F(TexLineTest, ADryPassBuildsTheSameLinesAndWritesNothing) {
    std::vector<int> lens[2];
    std::vector<std::string> texts[2];
    for (int texout : {1, 0}) {
        comlast.texout = texout;
        bodyFile.open();
        line.clear();
        len = 0;
        char first = 'a';
        for (int n : kSequence) {
            add(piece(n, first));
            first = first == 'z' ? 'a' : static_cast<char>(first + 1);
            lens[texout].push_back(len);
            texts[texout].push_back(line);
        }
        flushTexLine(line, len);
        if (texout == 1) {
            EXPECT_EQ(bodyFile.records().size(), 8u);
            EXPECT_EQ(bodyFile.records()[0], piece(60, 'a') + piece(12, 'b') + "%");
        } else {
            EXPECT_TRUE(bodyFile.records().empty());
        }
    }
    EXPECT_EQ(lens[0], lens[1]);
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_EQ(lens[1], (std::vector<int>{60, 72, 1, 72, 72, 2, 73, 0, 5, 90, 9, 18, 27, 36, 45, 54, 63, 72, 9}));
}

TEST(AddBlank, ASinglePitchLetterGetsABlankBeforeIt) {
    std::string pitch = "c       ";
    int lenpitch = 1;
    addblank(pitch, lenpitch);
    EXPECT_EQ(pitch, " c      ");
    EXPECT_EQ(lenpitch, 2);
}

TEST_F(TexLineTest, TheWritersPlaceholderIsMarkedWhereItStands) {
    add("\\notes\\qu c");
    addAskPlaceholder(line, len);
    add("\\qu d");
    addAskPlaceholder(line, len);
    EXPECT_EQ(line, "\\notes\\qu c\\ask     \\qu d\\ask     ");
    EXPECT_EQ(len, 34);
    flushTexLine(line, len);
    ASSERT_EQ(bodyFile.records().size(), 1u);
    const BodyLineMarks* marks = bodyMarksAt(0);
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->askcols, (std::vector<int>{12, 26}));
    EXPECT_FALSE(marks->hardsp);
}

TEST_F(TexLineTest, APlaceholderThatStartsANewLineIsMarkedInThatLine) {
    add(piece(64));
    addAskPlaceholder(line, len);  // 64 + 9 passes column 72
    add("\\qu c");
    add(piece(60, 'A'));
    ASSERT_EQ(bodyFile.records(), (Lines{piece(64) + "%", "\\ask     \\qu c%"}));
    EXPECT_EQ(bodyMarksAt(0), nullptr);
    ASSERT_NE(bodyMarksAt(1), nullptr);
    EXPECT_EQ(bodyMarksAt(1)->askcols, (std::vector<int>{1}));
}

TEST_F(TexLineTest, TheSameTextGivenAsAPieceIsNotMarked) {
    add("\\def\\x{\\ask     }");
    flushTexLine(line, len);
    ASSERT_EQ(bodyFile.records(), (Lines{"\\def\\x{\\ask     }%"}));
    EXPECT_EQ(bodyMarksAt(0), nullptr);
}

TEST_F(TexLineTest, ADryPassMarksNothing) {
    comlast.texout = 0;
    add("\\qu c");
    addAskPlaceholder(line, len);
    EXPECT_EQ(len, 14);
    EXPECT_TRUE(pendingAskMarks().empty());
    flushTexLine(line, len);
    EXPECT_TRUE(bodyFile.records().empty());
}

TEST_F(TexLineTest, MarksOfALineLeftUnwrittenDoNotPassToTheNextLine) {
    add("\\qu c");
    addAskPlaceholder(line, len);
    len = 0;  // a writer that empties the line itself
    add("\\qu d");
    add("\\ask     ");
    flushTexLine(line, len);
    ASSERT_EQ(bodyFile.records(), (Lines{"\\qu d\\ask     %"}));
    EXPECT_EQ(bodyMarksAt(0), nullptr);
}

}  // namespace
}  // namespace zvk
