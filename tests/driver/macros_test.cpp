// Macro commands: recording, saving, playing, their reports and the search for an end.
#include <gtest/gtest.h>

#include "common/records/inbuff.hpp"
#include "common/records/macro_state.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/pass2_state.hpp"
#include "common/stop.hpp"
#include "driver/line_buffer.hpp"
#include "driver/macros.hpp"
#include "driver/number_readers.hpp"
#include "driver/report.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// The expected reports place a marker under a column by writing this many blanks before it. The
// count must not be negative, because the cast would turn it into a huge length.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Starts reading the loaded input from its first line, as a pass does.
void startPass() {
    inbuff.inextln = 1;
    inbuff.ibufpos = 0;
    // Without this, a recording left open by an earlier run would carry over. The test that runs
    // twice over one input depends on it.
    resetMacroState();
    c1omget.inputend1 = false;
    c1omget.nlineinp = 0;
    a1ll.icol1 = kLineColumns;
}

// Bar counts that make the bar shown 5 - 1 + 2 + 1 = 7.
void setBarCounts() {
    c1omnotes.ibarcnt = 5;
    c1omnotes.ibaroff1 = 1;
    a1ll.nbarblk = 2;
}

// The arguments are the shared reader state, so setmac moves the column itself and scan reads on
// from there. The two characters are results that scan has no use for; another test calls setmac
// directly to check them.
void callSetmac() {
    char macchq = '?';
    char readchq = '?';
    setmac(a1ll.srclineq, a1ll.icol1, c1omnotes.ibarcnt, c1omnotes.ibaroff1, a1ll.nbarblk, macchq, readchq,
           c1ommvl.ivx1, c1omget.nlineinp);
}

// A stand-in for the first-pass scanner: reads the input symbol by symbol,
// hands every "M" that begins a symbol to setmac and lists every other
// symbol with the number of the line it was read on ("c4@3"). A symbol
// that begins with "!" is reported as an error at its first column.
std::string scan() {
    std::string out;
    std::string word;
    int wordLine = 0;
    const auto flush = [&] {
        // The second of two blanks in a row finds the word already listed and cleared; without
        // this check it would add an empty entry.
        if (word.empty()) return;
        out += (out.empty() ? "" : " ") + word + "@" + std::to_string(wordLine);
        word.clear();
    };
    char ch = ' ';
    while (g1etchar(a1ll.srclineq, a1ll.icol1, ch)) {
        // Column 1 means that a new line was fetched. A symbol reaching column 128 has no blank
        // behind it and would otherwise run into the text of the next line.
        if (a1ll.icol1 == 1) flush();
        if (ch == ' ') {
            flush();
            continue;
        }
        // "M" and "!" have their special meaning just at the start of a symbol. In "\Mx\" the word
        // already holds the backslash when the "M" arrives, so the "M" is kept as text.
        if (word.empty()) {
            if (ch == 'M') {
                callSetmac();
                continue;
            }
            if (ch == '!') {
                // errmsg returns after writing its report; it is stop1 that ends the run, with the
                // status 1 the tests expect.
                errmsg(a1ll.srclineq, a1ll.icol1, 1, "Bad symbol!");
                stop1();
            }
            wordLine = c1omget.nlineinp;
        }
        word += ch;
    }
    flush();
    return out;
}

struct ScanCase {
    const char* name;
    const char* input;
    const char* symbols;
};

// GoogleTest finds this by its name and signature and prints the case name; otherwise it would
// dump the bytes of the struct.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class MacroScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(MacroScan, SymbolsAreReadInTheOrderTheMacrosGive) {
    test::Harness h;
    h.load(GetParam().input);
    startPass();
    EXPECT_EQ(scan(), GetParam().symbols);
    EXPECT_EQ(h.console(), "");
    // The three flags must be down again once the input is used up, whether the case recorded,
    // saved or played.
    EXPECT_FALSE(commac.recmacro);
    EXPECT_FALSE(commac.playmacro);
    EXPECT_FALSE(commac.macended);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MacroScan,
    ::testing::Values(
        ScanCase{"RecordedAcrossLinesPlaysLineEndsAndResumesAfterThePlayCommand",
                 "MR1 c4 d\ne M f\nMP1 g\n", "c4@1 d@1 e@2 f@2 c4@3 d@3 e@3 g@3"},
        ScanCase{"RecordCommandAtTheLineEnd", "c4 MR1\nd M\nMP1 e\n", "c4@1 d@2 d@3 e@3"},
        ScanCase{"AnMInsideInlineTexDoesNotEndTheRecording", "MR1 c \\Mx\\ d\ne M\nMP1\n",
                 "c@1 \\Mx\\@1 d@1 e@2 c@3 \\Mx\\@3 d@3 e@3"},
        ScanCase{"ASavedMacroIsSkippedAndReadWherePlayed", "MS2 c4 d\nx M e\nMP2 f\n", "e@2 c4@3 d@3 x@3 f@3"},
        ScanCase{"SkippedLinesAreCounted", "MS1 a\nb\nc M d\ne\n", "d@3 e@4"},
        ScanCase{"RecordingAgainReplacesTheMacro", "MR1 a M MR1 b M MP1 c", "a@1 b@1 b@1 c@1"},
        ScanCase{"NumbersOfTwoDigits", "MR12 a M MP12 b", "a@1 a@1 b@1"},
        ScanCase{"AStrayTerminatingMDoesNothing", "a M b", "a@1 b@1"},
        ScanCase{"PlayingTwiceOnOneLine", "MR3 x\ny M\nMP3 MP3 z", "x@1 y@2 x@3 y@3 x@3 y@3 z@3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MacroScan, RecordedPositionsPointIntoTheStoredText) {
    test::Harness h;
    h.load("MR1 c4 d\ne M f\nMP1 g\n");
    startPass();
    scan();
    EXPECT_EQ(c1ommac.macbegln(1), 1);
    EXPECT_EQ(c1ommac.macbegcol(1), 4);
    EXPECT_EQ(c1ommac.macbegpos(1), 4);
    EXPECT_EQ(c1ommac.macendln(1), 2);
    EXPECT_EQ(c1ommac.macendpos(1), 8 + 3);  // the "M" in column 3 of line 2
    EXPECT_TRUE(isMacroRecorded(1));
    EXPECT_FALSE(isMacroRecorded(2));
}

TEST(MacroScan, ASavedTextIsCheckedWhereItIsPlayedAndReportedAtThePlayLine) {
    test::Harness h;
    h.load("MS2 c4 !z\nM e\nMP2 f\n");
    startPass();
    EXPECT_EQ(test::stopStatus([] { scan(); }), 1);
    // The played line is " c4 !z": the "!" stands in column 5.
    EXPECT_NE(h.console().find(" ERROR in line 3, bar 1 Bad symbol\n" + blanks(5) + "v\n  c4 !z"), std::string::npos)
        << h.console();
    EXPECT_EQ(h.errorRecord(), "     3\n");
}

TEST(MacroScan, ARunAfterAnOpenRecordingReadsTheInputAsTheFirstRunDid) {
    test::Harness h;
    h.load("MR1 a b\nc\n");  // the recording is still open at the end
    startPass();
    EXPECT_EQ(scan(), "a@1 b@1 c@2");
    // This shows that the first run really ends inside the recording, so the second startPass has
    // something to clear.
    EXPECT_TRUE(commac.recmacro);
    startPass();
    EXPECT_EQ(scan(), "a@1 b@1 c@2");
    EXPECT_EQ(h.console(), "");
}

// The column is the one the report must mark, counted from 1 in the input line.
struct MessageCase {
    const char* name;
    const char* input;
    const char* message;
    int line;
    int column;
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class MacroMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MacroMessages, ReportAtTheColumnAndStop) {
    test::Harness h;
    h.load(GetParam().input);
    startPass();
    setBarCounts();
    EXPECT_EQ(test::stopStatus([] { scan(); }), 1);
    // Past column 78 the line is shown from column 55 on.
    const int marker = GetParam().column <= 78 ? GetParam().column : GetParam().column - 50;
    // The same text is looked for on the console and in the log. It is searched for rather than
    // compared whole, since the report also shows the input line.
    const std::string report = " ERROR in line " + std::to_string(GetParam().line) + ", bar 7 " +
                               GetParam().message + "\n" + blanks(marker) + "v\n";
    EXPECT_NE(h.console().find(report), std::string::npos) << h.console();
    EXPECT_NE(h.log().find(report), std::string::npos);
    EXPECT_EQ(h.errorRecord(), blanks(5) + std::to_string(GetParam().line) + "\n");
}

// The case table stores just the pointer from c_str(), so these strings have to live as long as
// the tests. Here the "M" ends an open recording in the last column, where no blank can follow.
const std::string kMAtColumn128 = "MR1 a\n" + std::string(127, 'x') + "M\n";
// 126 letters and a blank put the "M" in column 128 with no recording open; the blank after it is
// still demanded.
const std::string kStrayMAtColumn128 = std::string(126, 'x') + " M\n";

// The marker stands where reading stopped. In "MR1 a Mb" the "M" is in column 7 and the offending
// "b" in column 8, while at column 128 nothing follows and the marker stays on the "M". A number
// out of range is marked at its last digit, so the 21 in "MR3 a M MP21 " gives column 12. Playing
// such a number gives the same message as playing an unrecorded one.
INSTANTIATE_TEST_SUITE_P(
    Cases, MacroMessages,
    ::testing::Values(
        MessageCase{"IllegalLetter", "MX1 ", "Illegal character after \"M\" (macro)", 1, 2},
        MessageCase{"NumberZero", "c MR0 ", "Must input number after \"MR\",\"MP\", or \"MS\"", 1, 5},
        MessageCase{"NoNumber", "MRa", "Must input number after \"MR\",\"MP\", or \"MS\"", 1, 3},
        MessageCase{"NothingAfterTheLetter", "MP", "Must input number after \"MR\",\"MP\", or \"MS\"", 1, 3},
        MessageCase{"NoBlankAfterTheNumber", "MR1x ", "Macro number must be followed by a blank", 1, 4},
        MessageCase{"PlayBeforeRecording", "MP3 ", "Cannot play a macro that has not been recorded", 1, 3},
        MessageCase{"PlayNumber21", "MR3 a M MP21 ", "Cannot play a macro that has not been recorded", 1, 12},
        MessageCase{"PlayNumber40", "MP40 ", "Cannot play a macro that has not been recorded", 1, 4},
        MessageCase{"RecordNumber21", "MR21 ", "Macro number not in range 1-20", 1, 4},
        MessageCase{"SaveNumber25", "MS25 ", "Macro number not in range 1-20", 1, 4},
        MessageCase{"TerminationWithoutBlank", "MR1 a Mb", "Improper macro termination", 1, 8},
        MessageCase{"TerminationOnAFetchedLine", "MR1 a\nb Mc\n", "Improper macro termination", 2, 4},
        MessageCase{"TerminationInASkippedLine", "MS1 a\nb\nc Md\n", "Improper macro termination", 3, 4},
        MessageCase{"TerminationInColumn128", kMAtColumn128.c_str(), "Improper macro termination", 2, 128},
        MessageCase{"StrayMInColumn128", kStrayMAtColumn128.c_str(), "Improper macro termination", 1, 128},
        MessageCase{"SavedMacroRunsPastTheInput", "a MS1 b\nc\n",
                    "The input ends before the terminating \"M\" of this saved macro", 1, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MacroMessages, SavingOutsideVoiceOneWarnsAndGoesOn) {
    test::Harness h;
    h.load("MS1 a\nM b\n");
    startPass();
    setBarCounts();
    c1ommvl.ivx1 = 2;
    EXPECT_EQ(scan(), "b@2");
    // The shown line is filled to 78 columns: "MS1 a" takes 5, so 73 blanks follow.
    const std::string report = "\n ERROR in line 1, bar 7 \"MS...\" only put in parts by qelt2vbn if in voice #1\n" +
                               blanks(2) + "v\n MS1 a" + blanks(73) + "\n" + blanks(2) + "^\n";
    EXPECT_EQ(h.console(), "\n\n *********WARNING*********\n\n" + report);
    EXPECT_EQ(h.log(), report);
    EXPECT_EQ(h.errorRecord(), "     1\n");
}

TEST(MacroMessages, SetmacReturnsTheLetterAndTheCharacterAfterTheNumber) {
    test::Harness h;
    h.load("MR1 a M MP1 b\n");
    startPass();
    char ch = ' ';
    ASSERT_TRUE(g1etchar(a1ll.srclineq, a1ll.icol1, ch));
    char macchq = '?';
    char readchq = '?';
    setmac(a1ll.srclineq, a1ll.icol1, 0, 0, 0, macchq, readchq, 1, c1omget.nlineinp);
    EXPECT_EQ(macchq, 'R');
    EXPECT_EQ(readchq, ' ');
    EXPECT_EQ(a1ll.icol1, 4);
    EXPECT_FALSE(commac.recmacro);  // the terminating "M" is on the same line
    // Reading goes on behind the blank in column 4, so five characters lead to column 9, the "M"
    // of "MP1".
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(g1etchar(a1ll.srclineq, a1ll.icol1, ch));
    ASSERT_EQ(ch, 'M');
    setmac(a1ll.srclineq, a1ll.icol1, 0, 0, 0, macchq, readchq, 1, c1omget.nlineinp);
    EXPECT_EQ(macchq, 'P');
    EXPECT_TRUE(commac.playmacro);
    // Playing saves the column of the blank after "MP1", so that "b" can be read later. Setting
    // the column to 128 makes the next read fetch the macro's first line.
    EXPECT_EQ(commac.icolsave, 12);
    EXPECT_EQ(a1ll.icol1, 128);
}

// The second pass meets the same commands with its own readers and no
// checks; the steps it shares with the first pass give the same positions.
TEST(MacroSecondPass, SavingAndPlayingFindTheFirstPassPositions) {
    test::Harness h;
    h.load("c MS2 d\ne\nf M g\nMP2\n");
    startPass();
    EXPECT_EQ(scan(), "c@1 g@3 d@4 e@4 f@4");
    // A copy is needed because the shared record is cleared next; the second pass must find the
    // positions anew for the comparison to prove anything.
    const C1ommac first = c1ommac;

    c1ommac = C1ommac{};
    startPass();
    comget.endinput = false;
    Line line;
    int col = kLineColumns;
    char ch = ' ';
    // Column 5 holds the "2" of "MS2". readnum expects the first character of the number to be
    // read already and stops on the blank in column 6, where the saved text begins.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(getchar(line, col, ch));
    ASSERT_EQ(ch, '2');
    float value = 0.0f;
    readnum(line, col, ch, value);
    // The number and the mark are set by the caller before skipSavedMacro stores the positions
    // under that number.
    commac.imacro = 2;
    markMacroRecorded(commac.imacro);
    int uncounted = 0;
    ASSERT_TRUE(skipSavedMacro(MacroPass::second, line, col, uncounted));
    EXPECT_EQ(col, 4);  // the blank after the "M" of line 3
    EXPECT_EQ(c1ommac.macbegpos(2), first.macbegpos(2));
    EXPECT_EQ(c1ommac.macbegln(2), first.macbegln(2));
    EXPECT_EQ(c1ommac.macbegcol(2), first.macbegcol(2));
    EXPECT_EQ(c1ommac.macendpos(2), first.macendpos(2));
    EXPECT_EQ(c1ommac.macendln(2), first.macendln(2));

    // From here getchar delivers the stored text until playmacro drops, and the loop gathers it as
    // one string.
    startMacroPlayback(line, col);
    std::string played;
    while (getchar(line, col, ch) && commac.playmacro) played += ch;
    // Each played line fills 128 columns, so the three lines begin at offsets 0, 128 and 256. The
    // first starts with the blank after the number, and the last still contains the terminating
    // "M".
    EXPECT_EQ(played.substr(0, 3), " d ");
    EXPECT_EQ(played.substr(128, 2), "e ");
    EXPECT_EQ(played.substr(256, 4), "f M ");
}

TEST(MacroSecondPass, SavingDoesNotCheckTheTermination) {
    test::Harness h;
    h.load("MS1 a Mx b\n");
    startPass();
    // These lines build the state a caller has after reading "MS1 ": the number is stored, the
    // line is loaded and the column is on the blank.
    commac.imacro = 1;
    ASSERT_TRUE(getbuf(a1ll.srclineq));
    int col = 4;
    int uncounted = 0;
    ASSERT_TRUE(skipSavedMacro(MacroPass::second, a1ll.srclineq, col, uncounted));
    // The "M" is in column 7, and the column ends one further, on the "x". The first pass would
    // stop there with "Improper macro termination".
    EXPECT_EQ(col, 8);
    EXPECT_EQ(h.console(), "");
}

TEST(MacroSecondPass, SavingReportsTheEndOfTheInput) {
    test::Harness h;
    h.load("MS1 a\nb\n");
    startPass();
    commac.imacro = 1;
    ASSERT_TRUE(getbuf(a1ll.srclineq));
    int col = 4;
    int counted = 0;
    EXPECT_FALSE(skipSavedMacro(MacroPass::second, a1ll.srclineq, col, counted));
    EXPECT_EQ(counted, 1);
}

// The expected value is a column counted from 1, and 0 means not found.
struct SearchCase {
    const char* text;
    int nscan;
    int expected;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << '"' << c.text << "\" in " << c.nscan; }

class Ntindex : public ::testing::TestWithParam<SearchCase> {};

TEST_P(Ntindex, FindsTheFirstTargetOutsideInlineTex) {
    EXPECT_EQ(ntindex(GetParam().text, 'M', GetParam().nscan), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ntindex,
    ::testing::Values(SearchCase{"abc", 3, 0}, SearchCase{"a M", 3, 3}, SearchCase{"M \\x", 4, 1},
                      SearchCase{"\\xM\\ M", 6, 6}, SearchCase{"\\xM\\ ", 5, 0},
                      SearchCase{"\\\\ M", 4, 4},                         // "\" then "\ " ends TeX at once
                      SearchCase{"\\a\\ b \\cM\\ dM", 13, 13},            // TeX begins again at " \"
                      SearchCase{"\\aM\\", 4, 0},                         // TeX still open at the end
                      SearchCase{"\\x M", 4, 0},                          // a blank alone does not end TeX
                      SearchCase{"a   M", 3, 0}, SearchCase{"\\a\\ M  ", 7, 5}));

}  // namespace
}  // namespace zvk
