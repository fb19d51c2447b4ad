// The option command "A" as the first pass reads it: what each option
// letter records, where the command ends, and its messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/records/constant_tables.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/pass2_state.hpp"
#include "pass1/pass1_driver.hpp"
#include "pass1/scan_fixture.hpp"

namespace zvk {
namespace {

// Reads "A" commands through the scanner and checks the settings they leave in global records, the
// place where each command ends and the reports for bad ones. A MusicScan supplies the text,
// block() reads the first input block and nextBlock() a later one, which matters because some
// options count in the first block alone. Notes after a command serve as a probe: the right note
// count shows that the command took no more than its own characters. One test calls zvka directly,
// to see what a complete run resets.
TEST(OptionScan, NumbersAndTheLetterAfterThem) {
    test::MusicScan scan("Aa1.5I1.2 c0 /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(c1ommvl.aftrule1, 1.5f);
    EXPECT_EQ(compage.stafac, 1.2f);
    // No "i" was given, so the first-page factor keeps its unset value of -1.
    EXPECT_EQ(compage.stafac1, -1.0f);
    EXPECT_EQ(a1ll.nnotes1(1), 1);
}

TEST(OptionScan, FirstBlockOnlySettings) {
    test::MusicScan scan("Ai1.3v c0 /\nAi2I1.1v c0 /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(compage.stafac1, 1.3f);
    EXPECT_TRUE(comnvst.nobigist);
    // Cleared by hand so that the "v" of the second block would be noticed if it set the flag
    // again.
    comnvst.nobigist = false;
    ASSERT_EQ(scan.nextBlock(), -1) << scan.h.console();
    EXPECT_EQ(compage.stafac1, 1.3f);  // a later "Ai" belongs to the second pass
    EXPECT_FALSE(comnvst.nobigist);
    // "I" still takes effect in a later block, unlike the "i" and "v" beside it.
    EXPECT_EQ(compage.stafac, 1.1f);
}

TEST(OptionScan, PieceWideSwitches) {
    test::MusicScan scan("Arbsdeo c0 /\nAKp+s-t+h-c+clh AT c0 /", {.nv1 = 1});
    // Confirms the starting value, so that the change seen after the second block is known to come
    // from its commands.
    ASSERT_TRUE(comslur.fontslur);
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_TRUE(scan.isoptim);
    EXPECT_TRUE(comslur.fontslur);
    EXPECT_FALSE(comnvst.tuplettex);
    ASSERT_EQ(scan.nextBlock(), -1) << scan.h.console();
    EXPECT_FALSE(comslur.fontslur);
    EXPECT_TRUE(comnvst.tuplettex);
}

TEST(OptionScan, StaffSizesTakeOneCharacterPerStaff) {
    // Three staves need three characters after "AS". With "AS-0" the blank would be read as the
    // third and refused, as the error table shows.
    test::MusicScan scan("AS-0- c0 /\nc0 /\nc0 /", {.nv1 = 3});
    EXPECT_EQ(scan.block(), -1) << scan.h.console();
}

// "T" ends its "A" command: the next character starts a new symbol.
TEST(OptionScan, TEndsTheCommand) {
    test::MusicScan note("ATc0 /");
    ASSERT_EQ(note.block(), -1) << note.h.console();
    EXPECT_EQ(a1ll.nnotes1(1), 1);
    EXPECT_TRUE(comnvst.tuplettex);
    // The records are shared between the two scans, so the results of the first are checked before
    // this one starts. "p" is a legal option letter, but after "T" it stands alone in column 3 as
    // a symbol and is refused.
    test::MusicScan letter("ATp c0 /");
    ASSERT_EQ(letter.block(), 1);
    EXPECT_NE(letter.h.console().find(" This character is not allowed here\n" + test::markerAt(3).substr(1)),
              std::string::npos)
        << letter.h.console();
}

TEST(OptionScan, InstrumentFileLine) {
    // Covers one and two digits, text after the closing quote, which is skipped, and an empty
    // name. 12 is the highest number accepted; 13 is refused in the error table.
    for (const char* head : {"AN3\"violin.zvk\"", "AN10\"x\" rest of ~ line", "AN12\"\""}) {
        test::MusicScan scan(std::string(head) + "\nc0 /");
        EXPECT_EQ(scan.block(), -1) << head << scan.h.console();
        EXPECT_EQ(a1ll.nnotes1(1), 1) << head;
    }
}

TEST(OptionScan, NamedIncludeIsReadAtOnce) {
    // The process number in the name keeps test processes that run at the same time from using the
    // same file.
    const std::filesystem::path inc =
        std::filesystem::temp_directory_path() / ("zvk_opt_include_" + std::to_string(::getpid()) + ".zvk");
    {
        // The inner scope closes the stream, so the line is on disk before the scanner opens the
        // file.
        std::ofstream out(inc);
        out << "d4 e f g |\n";
    }
    test::MusicScan scan("c0 | AR" + inc.string() + "\na0 /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    // One note before the include, four from the file and one after it make 6, in three bars.
    // Reading goes on with the line after the command.
    EXPECT_EQ(a1ll.nnotes1(1), 6);
    EXPECT_EQ(a1ll.nbarblk, 3);
    const std::string console = scan.h.console();
    EXPECT_NE(console.find(" Opening normal include file " + inc.string() + "\n Adding include data\n d4 e f g |\n"),
              std::string::npos)
        << console;
    std::filesystem::remove(inc);
}

// A number that does not start right is refused by the number reader.
TEST(OptionScan, NumberThatDoesNotStartRight) {
    test::MusicScan scan("Aax c0 /");
    EXPECT_EQ(scan.block(), 1);
    EXPECT_NE(scan.h.console().find(" Found \"x\" instead of number\n"), std::string::npos) << scan.h.console();
}

// Every run of the first pass starts with font slurs and with the large
// interstaff allowed, whatever an earlier run left.
TEST(OptionScan, EachRunOfThePassStartsFromTheDefaults) {
    test::Harness h;
    h.load("1 1 4 4 4 4 0 0 1 1 20 0\nPiano\nt\n./\nc0 /\nAv c0 /\n");
    // Both records are set to the opposite of their defaults, so the checks below pass through a
    // reset and not by luck.
    comslur.fontslur = false;
    comnvst.nobigist = true;
    bool isfirst = true;
    bool isoptim = false;
    int nsysout = 0;
    SystemTable nbarpsys;
    ASSERT_EQ(test::stopStatus([&] { zvka("song", 4, isfirst, nsysout, nbarpsys, isoptim); }), -1) << h.console();
    EXPECT_TRUE(comslur.fontslur);
    EXPECT_FALSE(comnvst.nobigist);  // "Av" after the first block
}

struct ErrorCase {
    const char* name;
    const char* music;
    const char* message;  // as shown, up to its "!"
    int col;
    int nv1 = 1;
};

class OptionErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(OptionErrors, AreReportedAtTheirColumn) {
    const ErrorCase& c = GetParam();
    test::MusicScan scan(c.music, {.nv1 = c.nv1});
    ASSERT_EQ(scan.block(), 1) << scan.h.console();
    const std::string console = scan.h.console();
    EXPECT_NE(console.find("ERROR in line 1, bar 1 " + std::string(c.message) + "\n"), std::string::npos) << console;
    EXPECT_NE(console.find(test::markerAt(c.col)), std::string::npos) << console;
    EXPECT_EQ(scan.h.errorRecord(), "     1\n");
}

// Number errors point at the last character of the number: "Aa1000" at column 6, "AI.0" at column
// 7. 1000 itself is refused, as the limit is exclusive. "AN" errors point at the "N", and in
// "AvN3" it is refused although the "A" stands in column 1, because the "N" has to follow
// directly. A blank between number and quote is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionErrors,
    ::testing::Values(
        ErrorCase{"unknownLetter", "Ax", "After \"A\" must follow one of the letters abdeiINprRsST", 2},
        ErrorCase{"unknownLetterAfterOthers", "Arbq", "After \"A\" must follow one of the letters abdeiINprRsST", 4},
        ErrorCase{"slurItem", "Ap+x", "Only letters allowed here are \"s\",\"h\",\"t\",\"c\"", 4},
        ErrorCase{"staffSizesTooFew", "AS-0 c0 /", "The only legal entries after \"AS\" are \"-,0\"", 5, 3},
        ErrorCase{"staffSizeCharacter", "AS+", "The only legal entries after \"AS\" are \"-,0\"", 3},
        ErrorCase{"instrumentFileNotAtLineStart", " AN3\"x\"", "\"AN\" must start in column 1", 3},
        ErrorCase{"instrumentFileAfterALetter", "AvN3\"x\"", "\"AN\" must start in column 1", 3},
        ErrorCase{"instrumentNumberTooBig", "AN13\"x\"", "\"AN\" must be followed by inst. #, then quote", 2},
        ErrorCase{"instrumentNumberZero", "AN0\"x\"", "\"AN\" must be followed by inst. #, then quote", 2},
        ErrorCase{"instrumentFileWithoutQuote", "AN3 x", "\"AN\" must be followed by inst. #, then quote", 2},
        ErrorCase{"instrumentFileQuoteTooLate", "AN3 \"x\"", "\"AN\" must be followed by inst. #, then quote", 2},
        ErrorCase{"instrumentFileUnclosed", "AN3\"x", "In \"AN\", file name must be in quotes", 2},
        ErrorCase{"afterRuleZero", "Aa0 c0 /", "Space after bar line must be more than 0 and less than 1000", 3},
        ErrorCase{"afterRuleNegative", "Aa-1 c0 /", "Space after bar line must be more than 0 and less than 1000", 4},
        ErrorCase{"afterRuleTooBig", "Aa1000 c0 /", "Space after bar line must be more than 0 and less than 1000", 6},
        ErrorCase{"firstPageInterstaffZero", "Ai0 c0 /", "Interstaff factor must be more than 0", 3},
        ErrorCase{"interstaffZero", "Ar AI.0 c0 /", "Interstaff factor must be more than 0", 7}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zvk
