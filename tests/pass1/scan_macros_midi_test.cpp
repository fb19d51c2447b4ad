// Macro commands and MIDI command strings as the first pass's scanner meets
// them: what is counted, what is stored and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/macro_state.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/pass1_state.hpp"
#include "pass1/pass1_driver.hpp"
#include "pass1/scan_fixture.hpp"

namespace zvk {
namespace {

// Feeds short music strings to the scanner and checks what it leaves in the global records and on
// the console. A MusicScan takes the text, block() reads the first input block and nextBlock() the
// one after it; each gives -1 when the scan goes through and 1 when the input is refused. The
// records are shared globals that a later block overwrites, so a test reads them before it scans
// on. This helper copies one staff's durations, in sixty-fourths of a whole note, so "c4" gives
// 16.
std::vector<int> durations(int ivx) {
    std::vector<int> d;
    for (int n = 1; n <= a1ll.nnotes1(ivx); ++n) d.push_back(a1ll.ndur1(ivx, n));
    return d;
}

struct MacroCase {
    const char* name;
    const char* music;           // two blocks of one staff in 4/4
    // Counted in sixty-fourths, so a 4/4 bar adds up to 64; the zeros of an xtuplet's earlier
    // notes add nothing.
    std::vector<int> second;     // durations of the second block
    int bars;                    // bars of the second block
};

class MacroBlocks : public ::testing::TestWithParam<MacroCase> {};

// The first block stores the macro and the second plays it. Both must be accepted before the
// counts mean anything, and both macro flags must be off again once the played text runs out.
TEST_P(MacroBlocks, PlayTheRecordedNotesAsIfTyped) {
    const MacroCase& c = GetParam();
    test::MusicScan scan(c.music);
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    ASSERT_EQ(scan.nextBlock(), -1) << scan.h.console();
    EXPECT_EQ(durations(1), c.second);
    EXPECT_EQ(a1ll.nbarblk, c.bars);
    EXPECT_FALSE(commac.playmacro);
    EXPECT_FALSE(commac.recmacro);
}

// "savedXtupletPlayed" gives 0, 0, 16 for the three xtuplet notes, then 16 and 32, which fill one
// bar of 64. "savedTextIsNotChecked" holds a "q" that is refused when scanned as music, so
// acceptance shows that saving skips the text up to "M".
INSTANTIATE_TEST_SUITE_P(
    Cases, MacroBlocks,
    ::testing::Values(MacroCase{"recorded", "MR1 c4 d e f M /\nMP1 /", {16, 16, 16, 16}, 1},
                      MacroCase{"recordedAcrossLines", "MR1 c4 d\ne f M | c0 /\nMP1 c2 c /", {16, 16, 16, 16, 32, 32}, 2},
                      MacroCase{"saved", "MS2 c4 d e f M c2 c /\nMP2 | MP2 /", {16, 16, 16, 16, 16, 16, 16, 16}, 2},
                      MacroCase{"savedTextIsNotChecked", "MS1 c4 q M c0 /\nc0 /", {64}, 1},
                      MacroCase{"savedXtupletPlayed", "MS1 c4x3 d e M c0 /\nMP1 c4 c2 /", {0, 0, 16, 16, 32}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MacroScanner, RecordingReadsTheNotesOnce) {
    test::MusicScan scan("MR1 c4 d M e f /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(durations(1), (std::vector<int>{16, 16, 16, 16}));
    // The bit's position is the macro number, so macro 1 sets bit 1 and bit 0 is not the one
    // tested.
    EXPECT_TRUE(commac.imacdone & (1 << 1));
}

TEST(MacroScanner, ErrorInPlayedTextIsReportedAtThePlayLine) {
    // Lines 1 and 2 are saved; the fault is in the macro's second line,
    // played from line 4.
    test::MusicScan scan("MS1 c4 d\ne q M\nc0 /\nMP1 /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    ASSERT_EQ(scan.nextBlock(), 1);
    const std::string console = scan.h.console();
    // The report pairs the line number of "MP1" with the text of the saved line. "q" is the third
    // character of "e q M", and the echo's leading blank puts the "v" after three spaces.
    EXPECT_NE(console.find(" ERROR in line 4, bar 2 This character is not allowed here\n" + std::string(3, ' ') + "v\n e q M"),
              std::string::npos)
        << console;
    EXPECT_EQ(scan.h.errorRecord(), "     4\n");
}

TEST(MacroScanner, LinesAfterThePlayedTextAreCountedOnFromThePlayLine) {
    test::MusicScan scan("MS1 c4 d\ne f M\nc0 /\nMP1\nq /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    ASSERT_EQ(scan.nextBlock(), 1);
    EXPECT_NE(scan.h.console().find(" ERROR in line 5, bar 3 This character is not allowed here\n"),
              std::string::npos)
        << scan.h.console();
    EXPECT_EQ(scan.h.errorRecord(), "     5\n");
}

TEST(MacroScanner, SavedMacroWithoutItsEndIsRefusedAtTheCommand) {
    test::MusicScan scan("c0 /\nMS1 c4 d e f\ng a /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    ASSERT_EQ(scan.nextBlock(), 1);
    const std::string console = scan.h.console();
    // The marker stands at column 2, the "S" of "MS1", although the search for "M" ran on to the
    // end of the input.
    EXPECT_NE(console.find(" ERROR in line 2, bar 2 The input ends before the terminating \"M\" of this saved macro\n" +
                           std::string(2, ' ') + "v\n MS1"),
              std::string::npos)
        << console;
    EXPECT_EQ(scan.h.errorRecord(), "     2\n");
}

TEST(MacroScanner, CommandErrorsComeFromTheMacroChecker) {
    // Column 7 is the last digit of "21", so the number is read whole before its range is checked.
    test::MusicScan scan("c4 MR21 d");
    EXPECT_EQ(scan.block(), 1);
    EXPECT_NE(scan.h.console().find(" ERROR in line 1, bar 1 Macro number not in range 1-20\n" + std::string(7, ' ') +
                                    "v\n"),
              std::string::npos)
        << scan.h.console();
}

TEST(MacroScanner, EveryRunOfThePassStartsWithNoMacroAndNoMidiRecording) {
    // The first run ends with a macro recording and a MIDI macro recording
    // still open: a second run that saw either would read the input
    // differently or refuse the second "IMR1".
    test::Harness h;
    h.load("1 1 4 4 4 4 0 0 1 1 20 0\nPiano\nt\n./\nIMR1 c0 /\nMR1 c0 /\nc0 /\n");
    bool isfirst = true;
    int nsysout = 0;
    SystemTable nbarpsys;
    bool isoptim = false;
    ASSERT_EQ(test::stopStatus([&] { zvka("song", 4, isfirst, nsysout, nbarpsys, isoptim); }), -1) << h.console();
    // Proves that the first run really left a recording open; without it the second run would test
    // nothing.
    ASSERT_TRUE(commac.recmacro);
    ASSERT_EQ(c1omnotes.ibarcnt, 3);
    // Drops the first run's output, so the search for "ERROR" below sees the second run alone.
    h.clearOutput();
    nbarpsys(1) = 3;
    ASSERT_EQ(test::stopStatus([&] { zvka("song", 4, isfirst, nsysout, nbarpsys, isoptim); }), -1) << h.console();
    // Three again and not six: the bar count starts afresh with the run.
    EXPECT_EQ(c1omnotes.ibarcnt, 3);
    EXPECT_EQ(h.console().find("ERROR"), std::string::npos) << h.console();
}

TEST(MidiScanner, SettingsAreStoredAndNoEventIsMade) {
    // One value per staff after "i", "v", "b" and "T".
    test::MusicScan scan("It96i5:9v100:90b64:1T+12-24g5 c0 /\nc0 /", {.nv1 = 2});
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_TRUE(commidi.ismidion);
    // Instrument, velocity and pan are stored one below the number typed (5 gives 4, 100 gives 99,
    // 1 gives 0), while transposition and gap are stored as typed.
    EXPECT_EQ(commidi.mprogstaff(1), 4);
    EXPECT_EQ(commidi.mprogstaff(2), 8);
    EXPECT_EQ(commvel.mvelstaff(1), 99);
    EXPECT_EQ(commvel.mvelstaff(2), 89);
    EXPECT_EQ(commvel.mpanstaff(1), 63);
    EXPECT_EQ(commvel.mpanstaff(2), 0);
    EXPECT_EQ(commvel.mtrnstaff(1), 12);
    EXPECT_EQ(commvel.mtrnstaff(2), -24);
    EXPECT_EQ(commidi.midigap, 5);
    EXPECT_FALSE(commmac.istempo);
    EXPECT_EQ(durations(1), (std::vector<int>{64}));
    for (int t = 0; t < kMidiTracks; ++t) EXPECT_EQ(commidi.imidi(t), 0) << t;
}

TEST(MidiScanner, NoMidiWithoutAnICommand) {
    test::MusicScan scan("c0 /");
    ASSERT_EQ(scan.block(), -1);
    // The record is global, so a flag left by an earlier scan would show here if it were not
    // cleared.
    EXPECT_FALSE(commidi.ismidion);
}

struct MidiErrorCase {
    const char* name;
    const char* music;
    const char* message;  // as shown, up to its "!"
    int line;
    int col;
};

class MidiErrors : public ::testing::TestWithParam<MidiErrorCase> {};

// Two staves are set for each case so that "inTheSecondStaff" can reach its second staff; the bar
// in the expected text is fixed at 1, so a new case has to fail in the first bar.
TEST_P(MidiErrors, AreReportedAtTheirColumn) {
    const MidiErrorCase& c = GetParam();
    test::MusicScan scan(c.music, {.nv1 = 2});
    ASSERT_EQ(scan.block(), 1) << scan.h.console();
    const std::string console = scan.h.console();
    EXPECT_NE(console.find("ERROR in line " + std::to_string(c.line) + ", bar 1 " + c.message + "\n"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find(test::markerAt(c.col)), std::string::npos) << console;
    EXPECT_EQ(scan.h.errorRecord(), "     " + std::to_string(c.line) + "\n");
}

// Columns count from 1. In "c4 It96 d" the report points at the "I" in column 4, while "It2" is
// reported at its number in column 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, MidiErrors,
    ::testing::Values(MidiErrorCase{"afterANote", "c4 It96 d", "MIDI stuff only allowed at start of block", 1, 4},
                      MidiErrorCase{"inTheSecondStaff", "c0 /\nIt96 c0 /", "MIDI stuff only allowed at start of block",
                                    2, 1},
                      MidiErrorCase{"inASecondLine", "c0 //\nIt96 c0 /", "MIDI stuff only allowed at start of block", 2,
                                    1},
                      MidiErrorCase{"tempoTooSlow", "It2 c0 /", "Midi tempo must be at least 4", 1, 3},
                      MidiErrorCase{"illegalCommand", "Iq c0 /", "Illegal character in MIDI input data", 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zvk
