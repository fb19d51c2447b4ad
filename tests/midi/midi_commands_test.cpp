// The MIDI command reader: its messages, the settings per staff, the macro-recording state and the events it makes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/records/inbuff.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/score_layout.hpp"
#include "common/text.hpp"
#include "driver/line_buffer.hpp"
#include "midi/midi_commands.hpp"
#include "midi/midi_events.hpp"
#include "midi/midi_file.hpp"
#include "midi_bytes.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// Places the "v" and "^" markers of an expected report under the column at fault.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The current line and column of the first pass's reader.
struct Reading {
    Line line;
    // Starting in the last column makes the first read fetch a new line, so that an "I" at the
    // start of the text is found in column 1.
    int col = 128;
};

// Reads on with the first pass's character reader until it has read an "I".
void advanceToCommand(Reading& at) {
    // The loop needs no body, since g1etchar itself moves the line and column on. Any "I" stops
    // it, so text before a command must not contain that letter.
    char ch = ' ';
    while (g1etchar(at.line, at.col, ch) && ch != 'I') {
    }
    // Fails when the input ran out first. An ASSERT in a helper leaves only the helper, so the
    // calling test still goes on.
    ASSERT_EQ(ch, 'I');
}

// Loads the input and stands on its first "I".
Reading openAt(test::Harness& h, const std::string& text) {
    // Both positions go back to the start of the buffer, so a test can load a second text, or the
    // same one again, within one harness, as a new pass would.
    h.load(text);
    inbuff.inextln = 1;
    inbuff.ibufpos = 0;
    Reading at;
    advanceToCommand(at);
    return at;
}

// Bar counts of the caller: bar 4 + 2 - 1 + 1 = 6 in a report.
constexpr int kBarsSoFar = 4;
// The three counts differ from one another, so a report that mixed them up would show a bar other
// than 6.
constexpr int kBarOffset = 1;
constexpr int kBarsInBlock = 2;
constexpr int kBarShown = 6;

// Gives -1 when getmidi returns normally and 1 when it ends the run. 48 and 4 describe a 3/4 bar,
// 48 64ths long with denominator 4, which a pause needs to restore the meter. The default is check
// mode, the first pass's call. The line and column in "at" move on, so a test can continue from
// where the string ended.
int readCommands(Reading& at, int nstaves, bool ischkonly = true) {
    return test::stopStatus([&] {
        getmidi(nstaves, at.line, at.col, kBarsSoFar, kBarOffset, kBarsInBlock, 48, 4, ischkonly);
    });
}

// The same report goes to the console and the log, the console with one more newline in front,
// while the error record gets just the line number, six columns wide. The echoed line has a blank
// before it, so five blanks put the marker under column 5, the "9" of "129".
TEST(MidiCommandReport, ShowsTheLineTheColumnAndTheBar) {
    test::Harness h;
    Reading at = openAt(h, "c4 d e f /\nIi129 c4 /\n");
    EXPECT_EQ(readCommands(at, 1), 1);
    const std::string body = "\n ERROR in line 2, bar 6 Midi instrument number must be in range 1-128\n" + blanks(5) +
                             "v\n " + padTo("Ii129 c4 /", 78) + "\n" + blanks(5) + "^\n";
    EXPECT_EQ(h.console(), "\n" + body);
    EXPECT_EQ(h.log(), body);
    EXPECT_EQ(h.errorRecord(), "     2\n");
}

// The column counts from 1 at the "I". Where something is missing it is that of the character
// found instead: "It" gives 3, the blank after it. Where a number is out of range it is that of
// its last digit: "Ii129" gives 5.
struct FaultCase {
    const char* commands;  // the string, "I" in column 1
    int nstaves;
    const char* message;  // as the report shows it
    int column;
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) { return out << '"' << c.commands << '"'; }

class MidiCommandFaults : public ::testing::TestWithParam<FaultCase> {};

// The faulty string stands on the second line, so the report must name the line where the command
// is and not the first of the input. The rest of that line is echoed too, padded to 78 characters.
TEST_P(MidiCommandFaults, AreReportedAtTheirColumnAndEndTheRun) {
    const FaultCase& c = GetParam();
    test::Harness h;
    Reading at = openAt(h, std::string("c4 /\n") + c.commands + " c4 /\n");
    EXPECT_EQ(readCommands(at, c.nstaves), 1);
    const std::string heading = " ERROR in line 2, bar " + std::to_string(kBarShown) + " " + c.message + "\n";
    const std::string markers = heading + blanks(c.column) + "v\n " + padTo(std::string(c.commands) + " c4 /", 78) +
                                "\n" + blanks(c.column) + "^\n";
    EXPECT_EQ(h.log(), "\n" + markers);
    EXPECT_EQ(h.console(), "\n\n" + markers);
    EXPECT_EQ(h.errorRecord(), "     2\n");
}

// The number of staves matters in several rows: "Ii41" is complete for one staff, but with two the
// reader wants another instrument and complains at the blank. The pause limit works in 16ths, at
// most 255 of them: 63.9 quarter notes are 255.6 and are refused, while 63.8, or 255.2, pass in a
// later test. In "IMR1MMt" the first "M" after the ID ends the recording, so the second has
// nothing to end.
INSTANTIATE_TEST_SUITE_P(
    Messages, MidiCommandFaults,
    ::testing::Values(
        FaultCase{"It", 1, "Expected an integer here for the midi tempo", 3},
        FaultCase{"It.5", 1, "Expected an integer here for the midi tempo", 3},
        FaultCase{"It3", 1, "Midi tempo must be at least 4", 3},
        FaultCase{"It0", 1, "Midi tempo must be at least 4", 3},
        FaultCase{"Ipq", 1, "Expected a number here for the pause", 3},
        FaultCase{"Ip64", 1, "Midi pause cannot exceed 63.75 quarter notes", 4},
        FaultCase{"Ip63.9", 1, "Midi pause cannot exceed 63.75 quarter notes", 6},
        FaultCase{"Ip999999999", 1, "Midi pause cannot exceed 63.75 quarter notes", 11},
        FaultCase{"Ii0", 1, "Expected a midi instrument number here", 3},
        FaultCase{"IiA", 1, "Expected a midi instrument number here", 3},
        FaultCase{"Ii41", 2, "Expected a midi instrument number here", 5},
        FaultCase{"Ii129", 1, "Midi instrument number must be in range 1-128", 5},
        FaultCase{"Ii40:200", 2, "Midi instrument number must be in range 1-128", 8},
        FaultCase{"Iixy", 1, "Unrecognized 2-letter midi instrument name", 4},
        FaultCase{"Iip", 1, "Unrecognized 2-letter midi instrument name", 4},
        FaultCase{"IiiX", 1, "Unrecognized 2-letter midi instrument name", 4},  // "iX" spans two names
        FaultCase{"Iv0", 1, "Expected a midi velocity number here", 3},
        FaultCase{"Iv64:", 2, "Expected a midi velocity number here", 6},
        FaultCase{"Iv129", 1, "Midi velocity must be in range 1-128", 5},
        FaultCase{"Ib", 1, "Expected a balance number here", 3},
        FaultCase{"Ib200", 1, "Midi balance must be in range 1-128", 5},
        FaultCase{"IT12", 1, "Expected \"+\" or \"-\" for midi transposition here", 3},
        FaultCase{"IT+12", 2, "Expected \"+\" or \"-\" for midi transposition here", 6},
        FaultCase{"IT+x", 1, "Expected a number here", 4},
        FaultCase{"IT+7", 1, "Midi transposition limited to multiples of 12", 4},
        FaultCase{"IT+12-18", 2, "Midi transposition limited to multiples of 12", 8},
        FaultCase{"IT-132", 1, "Midi transposition cannot exceed 120 semitones", 6},
        FaultCase{"Igx", 1, "Expected an integer here for the midi gap", 3},
        FaultCase{"IMR1MR2", 1, "You tried to record a MidiMacro while already recording", 6},
        FaultCase{"IMRx", 1, "Expected MidiMacro ID number here", 4},
        FaultCase{"IMR21", 1, "MidiMacro ID cannot exceed 20", 5},
        FaultCase{"IMR0", 1, "MidiMacro ID must be at least 1", 4},
        FaultCase{"IM", 1, "You tried to end a MidiMacro before starting one", 2},
        FaultCase{"IMR1MMt", 1, "You tried to end a MidiMacro before starting one", 6},
        FaultCase{"IMR1MP1", 1, "You tried to play a MidiMacro before ending recording", 6},
        FaultCase{"IMP", 1, "Expected MidiMacro ID number here", 4},
        FaultCase{"IMP25", 1, "MidiMacro ID cannot exceed 20", 5},
        FaultCase{"IMP0", 1, "MidiMacro ID must be at least 1", 4},
        FaultCase{"IM5", 1, "Illegal character in MidiMacro sub-command", 3},
        FaultCase{"Ix", 1, "Illegal character in MIDI input data", 2},
        FaultCase{"Iv64::", 1, "Illegal character in MIDI input data", 6},
        FaultCase{"IM:", 1, "You tried to end a MidiMacro before starting one", 2}));

enum class Setting { program, velocity, balance, transposition };

// Reads a setting from the record that holds it: programs are in commidi, the other three in
// commvel.
int stored(Setting which, int staff) {
    switch (which) {
        case Setting::program:
            return commidi.mprogstaff(staff);
        case Setting::velocity:
            return commvel.mvelstaff(staff);
        case Setting::balance:
            return commvel.mpanstaff(staff);
        case Setting::transposition:
            return commvel.mtrnstaff(staff);
    }
    // Reached only with a value outside the enum; -999 lies outside the range of each setting, so
    // a comparison with it fails.
    return -999;
}

// What a staff has before a command sets it, in stored form, that is counted from 0: program 6 is
// the one typed as 7. The macro test below finds these values again in the finished file as 0x06,
// 0x7F and 0x40.
int startValue(Setting which) {
    switch (which) {
        case Setting::program:
            return 6;
        case Setting::velocity:
            return 127;
        case Setting::balance:
            return 64;
        case Setting::transposition:
            return 0;
    }
    return -999;
}

// The length of "expected" is also the number of staves given to the reader, so adding a value to
// a row changes how many settings the command must supply.
struct SettingCase {
    const char* commands;
    Setting which;
    std::vector<int> expected;  // staves 1, 2, ...: one value per staff
};

std::ostream& operator<<(std::ostream& out, const SettingCase& c) { return out << '"' << c.commands << '"'; }

class MidiSettings : public ::testing::TestWithParam<SettingCase> {};

TEST_P(MidiSettings, AreStoredPerStaffAndTheReaderStopsOnTheBlank) {
    const SettingCase& c = GetParam();
    test::Harness h;
    Reading at = openAt(h, std::string(c.commands) + " c4 /\n");
    const int nstaves = static_cast<int>(c.expected.size());
    ASSERT_EQ(readCommands(at, nstaves), -1) << h.console();
    for (int staff = 1; staff <= nstaves; ++staff) {
        EXPECT_EQ(stored(c.which, staff), c.expected[static_cast<std::size_t>(staff - 1)]) << "staff " << staff;
    }
    // The staff after the last must still have its start value, which shows that the command wrote
    // no further than the staves it was given.
    EXPECT_EQ(stored(c.which, nstaves + 1), startValue(c.which));
    // The reader must stop on the blank itself and not past it, since the caller goes on reading
    // from this column.
    EXPECT_EQ(at.col, static_cast<int>(std::string(c.commands).size()) + 1);
    EXPECT_EQ(h.console(), "");
}

// Programs, velocities and balances are typed from 1 and stored from 0, so "Iv1:128" gives 0 and
// 127; transpositions are stored as typed. The colon may be left out beside a name, as in "Iiclfl"
// and "Ii41cl", and one after the last staff is accepted, as in "Ii128:". A fraction is rounded:
// 1.5 is taken as program 2 and stored as 1.
INSTANTIATE_TEST_SUITE_P(
    Commands, MidiSettings,
    ::testing::Values(SettingCase{"Ii41:43", Setting::program, {40, 42}},
                      SettingCase{"Iiclfl", Setting::program, {71, 73}},
                      SettingCase{"Ii41:cl", Setting::program, {40, 71}},
                      SettingCase{"Ii41cl", Setting::program, {40, 71}},
                      SettingCase{"Iivo1:pi", Setting::program, {54, 0, 0}},
                      SettingCase{"Ii128:", Setting::program, {127}},
                      SettingCase{"Ii1.5", Setting::program, {1}},
                      SettingCase{"Iv1:128", Setting::velocity, {0, 127}},
                      SettingCase{"Iv100:64:", Setting::velocity, {99, 63}},
                      SettingCase{"Ib1:64:128", Setting::balance, {0, 63, 127}},
                      SettingCase{"IT+12-12", Setting::transposition, {12, -12}},
                      SettingCase{"IT-0+120-120", Setting::transposition, {0, 120, -120}}));

// The table holds programs as a user would type them, from 1, hence the subtraction in the check.
// Each name gets its own harness and input, so a program left by the name before cannot satisfy
// the check.
TEST(MidiSettings, EveryInstrumentNameGivesItsProgram) {
    const std::vector<std::pair<std::string, int>> names = {
        {"pi", 1},  {"rh", 5},  {"ha", 7},  {"ma", 13}, {"or", 20}, {"gu", 25}, {"ab", 33}, {"vl", 41}, {"va", 42},
        {"vc", 43}, {"cb", 44}, {"tr", 57}, {"tb", 58}, {"tu", 59}, {"fr", 61}, {"so", 65}, {"al", 66}, {"te", 67},
        {"bs", 68}, {"ob", 69}, {"ba", 71}, {"cl", 72}, {"fl", 74}, {"re", 75}, {"ct", 8},  {"vo", 55}};
    for (const auto& [name, program] : names) {
        test::Harness h;
        Reading at = openAt(h, "Ii" + name + " /\n");
        ASSERT_EQ(readCommands(at, 1), -1) << name;
        EXPECT_EQ(commidi.mprogstaff(1), program - 1) << name;
    }
}

struct GapCase {
    const char* commands;
    int gap;
};

std::ostream& operator<<(std::ostream& out, const GapCase& c) { return out << '"' << c.commands << '"'; }

class MidiGap : public ::testing::TestWithParam<GapCase> {};

// Halves go up, so 2.5 gives 3. When the string sets the gap twice the later value stays, and the
// number ends at the next command letter, as in "Ig7v90".
TEST_P(MidiGap, IsTakenToTheNearestInteger) {
    test::Harness h;
    Reading at = openAt(h, std::string(GetParam().commands) + " /\n");
    ASSERT_EQ(readCommands(at, 1), -1);
    EXPECT_EQ(commidi.midigap, GetParam().gap);
}

INSTANTIATE_TEST_SUITE_P(Values, MidiGap,
                         ::testing::Values(GapCase{"Ig5", 5}, GapCase{"Ig2.5", 3}, GapCase{"Ig0", 0},
                                           GapCase{"Ig4g12", 12}, GapCase{"Ig7v90", 7}));

// Every command in one string, with the tracks and clock set as the second
// pass would have them: check mode stores the settings and makes no event.
TEST(MidiCheckMode, StoresSettingsAndMakesNoEvent) {
    // The values set here are ones that an event would disturb: a pause would move the clock on
    // from 960 and add to the pending rest of 16, and a tempo would set istempo and put bytes in
    // track 2, the conductor's with two channels.
    test::Harness h;
    commidi.nchanmid = 2;
    commidi.imidi(0) = 11;
    comevent.miditick = 960;
    commidi.isrestmid(1) = true;
    commidi.trestpend(1) = 16.0f;
    Reading at = openAt(h, "It90i41:clv100:90b1:128T+12-24g7p2MR1MMP1t120 c4 /\n");
    ASSERT_EQ(readCommands(at, 2), -1) << h.console();
    EXPECT_EQ(h.console(), "");
    EXPECT_EQ(commidi.mprogstaff(2), 71);
    EXPECT_EQ(commvel.mvelstaff(2), 89);
    EXPECT_EQ(commvel.mpanstaff(2), 127);
    EXPECT_EQ(commvel.mtrnstaff(2), -24);
    EXPECT_EQ(commidi.midigap, 7);
    EXPECT_FALSE(commmac.ismacrec);
    // Still false after two tempo commands, so the second pass can still tell that no tempo has
    // been written yet.
    EXPECT_FALSE(commmac.istempo);
    EXPECT_EQ(commmac.mmacid, 0);
    EXPECT_EQ(commmac.mmaclen(1), 0);
    EXPECT_EQ(commmac.mmacbeg(0, 1), 0);
    // One segment is the starting state; a play in store mode would make it three.
    EXPECT_EQ(commmac.nsegmid, 1);
    EXPECT_EQ(comevent.miditick, 960);
    EXPECT_EQ(comevent.mticklast, 0);
    EXPECT_EQ(commidi.imidi(0), 11);
    EXPECT_EQ(commidi.imidi(2), 0);
    EXPECT_TRUE(commidi.isrestmid(1));
    EXPECT_EQ(commidi.trestpend(1), 16.0f);
}

// With MIDI off the second pass's call only checks, like the first pass's.
TEST(MidiCheckMode, StoreModeWithMidiOffMakesNoEventEither) {
    // The last argument of the call asks for store mode, so it is ismidion alone that holds the
    // events back here.
    test::Harness h;
    commidi.ismidion = false;
    Reading at = openAt(h, "It120p1MR2MMP2 /\n");
    ASSERT_EQ(readCommands(at, 1, false), -1) << h.console();
    EXPECT_FALSE(commmac.istempo);
    EXPECT_EQ(commmac.mmaclen(2), 0);
    EXPECT_EQ(commmac.nsegmid, 1);
}

// The recording flag lives in the shared record, not in the call, so the end may come in a later
// string and on another line. Once it is ended, another recording may start.
TEST(MidiMacroState, RecordingRunsFromOneStringToTheNext) {
    test::Harness h;
    Reading at = openAt(h, "IMR1 c4 /\nc4 /\nIM c4 /\nIMR2 /\n");
    ASSERT_EQ(readCommands(at, 1), -1);
    EXPECT_TRUE(commmac.ismacrec);
    advanceToCommand(at);
    ASSERT_EQ(readCommands(at, 1), -1);
    EXPECT_FALSE(commmac.ismacrec);
    advanceToCommand(at);
    ASSERT_EQ(readCommands(at, 1), -1);
    EXPECT_TRUE(commmac.ismacrec);
}

struct MacroCase {
    const char* commands;
    bool recording;  // afterwards
};

std::ostream& operator<<(std::ostream& out, const MacroCase& c) { return out << '"' << c.commands << '"'; }

class MidiMacroStrings : public ::testing::TestWithParam<MacroCase> {};

TEST_P(MidiMacroStrings, AreAcceptedAndLeaveTheRecordingFlag) {
    test::Harness h;
    Reading at = openAt(h, std::string(GetParam().commands) + " /\n");
    ASSERT_EQ(readCommands(at, 1), -1) << h.console();
    EXPECT_EQ(commmac.ismacrec, GetParam().recording);
    // The macro forms end at different depths of the sub-command reader, and each must still leave
    // the column on the blank.
    EXPECT_EQ(at.line(at.col), ' ');
}

// A bare "M" is read by looking at the letter after it: "R" and "P" belong to it, while another
// command letter means that the recording ends and that letter starts the next command.
INSTANTIATE_TEST_SUITE_P(Strings, MidiMacroStrings,
                         ::testing::Values(MacroCase{"IMR3", true},
                                           MacroCase{"IMR3Mt90", false},   // the letter after "M" is a command
                                           MacroCase{"IMR3MMP3", false},   // end, then play
                                           MacroCase{"IMR20MMR1", true},   // a new recording after an ending
                                           MacroCase{"IMP7", false},       // check mode does not know the lengths
                                           MacroCase{"IMR2.4M", false},    // 2.4 is macro 2
                                           MacroCase{"It4MR1", true},      // the slowest tempo
                                           MacroCase{"Ip63.8MR1", true},   // the longest pause
                                           MacroCase{"Ip.25t120.4", false}));

TEST(MidiMacroState, ResetAtAPassStartForgetsAnOpenRecording) {
    test::Harness h;
    Reading at = openAt(h, "IMR1 /\n");
    ASSERT_EQ(readCommands(at, 1), -1);
    ASSERT_TRUE(commmac.ismacrec);
    // Without this call the second "IMR1" would be refused as a recording begun inside another,
    // because the flag outlives the first reading of the input.
    resetMidiMacroRecording();
    at = openAt(h, "IMR1 /\n");
    EXPECT_EQ(readCommands(at, 1), -1) << h.console();
    EXPECT_TRUE(commmac.ismacrec);
}

// Store mode with MIDI on, at a place where no track is behind the clock, so
// that recording, ending and playing make no filler event.
TEST(MidiStoreMode, KeepsTheMacroAndSegmentTables) {
    test::Harness h;
    commidi.ismidion = true;
    // Marks the tempo as already written; otherwise the first string would put the default tempo
    // in the conductor track and change its count.
    commmac.istempo = true;
    commidi.nchanmid = 2;
    commidi.imidi(0) = 5;
    commidi.imidi(1) = 7;
    commidi.imidi(2) = 9;
    comevent.miditick = 480;
    comevent.mticklast = 480;
    Reading at = openAt(h, "IMR2 /\nIM /\nIMP2 /\n");
    ASSERT_EQ(readCommands(at, 1, false), -1) << h.console();
    EXPECT_EQ(commmac.mmacid, 2);
    // While the macro is open its length entry holds the tick where it began, 480. Ending it
    // replaces that with the difference, 1440 - 480 = 960.
    EXPECT_EQ(commmac.mmaclen(2), 480);
    for (int t = 0; t <= 2; ++t) EXPECT_EQ(commmac.mmacbeg(t, 2), commidi.imidi(t) + 1) << t;

    // Stands in for the music between the two strings: larger counts are bytes added to the
    // tracks, and the equal clocks mean that the conductor has caught up.
    commidi.imidi(0) = 20;
    commidi.imidi(1) = 30;
    commidi.imidi(2) = 40;
    comevent.miditick = 1440;
    comevent.mticklast = 1440;
    advanceToCommand(at);
    ASSERT_EQ(readCommands(at, 1, false), -1) << h.console();
    EXPECT_EQ(commmac.mmaclen(2), 960);
    for (int t = 0; t <= 2; ++t) EXPECT_EQ(commmac.mmacend(t, 2), commidi.imidi(t)) << t;

    advanceToCommand(at);
    ASSERT_EQ(readCommands(at, 1, false), -1) << h.console();
    // A play closes the running segment at the last byte stored, adds one that points at the
    // macro's range, and opens another at the next byte, so the number goes from 1 to 3. The
    // recorded bytes are not copied in the buffer.
    EXPECT_EQ(commmac.nsegmid, 3);
    for (int t = 0; t <= 2; ++t) {
        EXPECT_EQ(commmac.msegend(t, 1), commidi.imidi(t)) << t;
        EXPECT_EQ(commmac.msegbeg(t, 2), commmac.mmacbeg(t, 2)) << t;
        EXPECT_EQ(commmac.msegend(t, 2), commmac.mmacend(t, 2)) << t;
        EXPECT_EQ(commmac.msegbeg(t, 3), commidi.imidi(t) + 1) << t;
    }
    // The clock moves on by the macro's length, 1440 + 960 = 2400, and mticklast with it, so the
    // next conductor event counts its delta from the end of the play.
    EXPECT_EQ(comevent.miditick, 2400);
    EXPECT_EQ(comevent.mticklast, 2400);
    EXPECT_EQ(h.console(), "");
}

// A length of 0 means that nothing was recorded under this ID. Only store mode can tell, which is
// why check mode accepts "IMP7" above.
TEST(MidiStoreMode, RefusesToPlayAMacroOfNoLength) {
    test::Harness h;
    commidi.ismidion = true;
    commmac.istempo = true;
    Reading at = openAt(h, "IMP3 /\n");
    EXPECT_EQ(readCommands(at, 1, false), 1);
    EXPECT_NE(h.log().find(" ERROR in line 1, bar 6 Cannot play a MIDI macro before recording it\n" + blanks(4) + "v\n"),
              std::string::npos)
        << h.log();
}

// A play adds two segments to the first one, so 29 plays fill 1 + 2 * 29 = 59. The macro gets a
// length here, or the run would end earlier with the message about an unrecorded one.
TEST(MidiStoreMode, AFullSegmentTableEndsTheRunBeforeAnyWrite) {
    test::Harness h;
    commidi.ismidion = true;
    commmac.istempo = true;
    commmac.mmaclen(1) = 240;
    commmac.nsegmid = 59;
    Reading at = openAt(h, "IMP1 /\n");
    EXPECT_EQ(readCommands(at, 1, false), 1);
    EXPECT_EQ(h.console(), " Too many MidiMacro plays: the segment table of a MIDI track holds 29\n");
    EXPECT_EQ(commmac.nsegmid, 59);
    EXPECT_EQ(commmac.msegend(0, 59), 0);
}

// A string that fills its line to column 128 at the end of the input ends
// there as at a blank.
TEST(MidiCommandString, EndsWithTheInput) {
    // 1 + 31 * 4 + 3 = 128 characters. The closing colon makes the reader look for one more
    // character, and there is neither a column nor a line left to take it from.
    test::Harness h;
    std::string text = "I";
    for (int k = 0; k < 31; ++k) text += "v64:";
    text += "v5:";
    ASSERT_EQ(text.size(), 128u);
    Reading at = openAt(h, text + "\n");
    EXPECT_EQ(readCommands(at, 1), -1) << h.console();
    EXPECT_EQ(commvel.mvelstaff(1), 4);
}

// Store mode with MIDI on, tracks as the run driver assigns them.
void storeModeTracks(int nstaves) {
    // Tests that use this expect no default tempo among the conductor's bytes.
    test::midiTracks(nstaves);
    commmac.istempo = true;
}

TEST(MidiStoreEvents, APauseWritesItsMeterRestsEveryChannelAndRestoresTheMeter) {
    test::Harness h;
    storeModeTracks(2);
    comevent.miditick = 960;
    comevent.mticklast = 960;
    Reading at = openAt(h, "Ip2 /\n");  // 2 quarter notes in 3/4 (a bar of 48 64ths)
    ASSERT_EQ(readCommands(at, 2, false), -1) << h.console();
    // The pause becomes a bar of 8/16, since 2 quarter notes are 8 16ths. The old meter follows
    // 480 ticks later, 3 * 128 + 96 or 0x83 0x60, with the numerator 48 * 4 / 64 = 3.
    EXPECT_EQ(test::trackBytes(2), test::events({{0x00, 0xFF, 0x58, 0x04, 0x08, 0x04, 0x18, 0x08},
                                                 {0x83, 0x60, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08}}));
    // The channels store no bytes for the pause. It waits as a pending rest of 32 64ths, the same
    // 2 quarter notes, which at 15 ticks each are the 480 by which the clock moves.
    for (int t = 0; t <= 1; ++t) {
        EXPECT_TRUE(commidi.isrestmid(t)) << t;
        EXPECT_EQ(commidi.trestpend(t), 32.0f) << t;
        EXPECT_EQ(commidi.imidi(t), 0) << t;
    }
    EXPECT_EQ(comevent.miditick, 960 + 480);
}

// An "I" with no command after it is enough to write the default, whose bytes are those of tempo
// 96. The second string must not write it again, which istempo prevents.
TEST(MidiStoreEvents, TheFirstStringWithoutATempoWritesTheDefaultOnce) {
    test::Harness h;
    test::midiTracks(1);
    Reading at = openAt(h, "I /\nIg5 /\n");
    ASSERT_EQ(readCommands(at, 1, false), -1) << h.console();
    advanceToCommand(at);
    ASSERT_EQ(readCommands(at, 1, false), -1) << h.console();
    EXPECT_EQ(test::trackBytes(1), (test::Bytes{0x00, 0xFF, 0x51, 0x03, 0x09, 0x89, 0x68}));
    EXPECT_TRUE(commmac.istempo);
}

// The default must not come before it: the track holds the event for 120 and nothing else.
TEST(MidiStoreEvents, ATempoCommandReplacesTheDefault) {
    test::Harness h;
    test::midiTracks(1);
    Reading at = openAt(h, "It120 /\n");
    ASSERT_EQ(readCommands(at, 1, false), -1) << h.console();
    EXPECT_EQ(test::trackBytes(1), (test::Bytes{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}));
}

// A macro recorded over one quarter-note bar from the start of the piece and
// played at once: every track's output is its buffer up to the play, the
// recording again, then the rest; every event keeps its musical time.
TEST(MidiStoreEvents, AMacroRecordedAndPlayedRepeatsItsBytes) {
    test::Harness h;
    storeModeTracks(1);
    comnvi.nstinst(1) = 1;
    Reading at = openAt(h, "IMR1 /\nIM /\nIMP1 /\n");
    ASSERT_EQ(readCommands(at, 1, false), -1) << h.console();
    // A note of 16 64ths, or 240 ticks. addmidi leaves the clock alone, so the test moves it to
    // the bar's end itself, as the recorded length is taken from the clock.
    addmidi(0, 29, 0, 0, 16.0f, false, false);
    comevent.miditick += 240;  // the bar's end
    advanceToCommand(at);
    ASSERT_EQ(readCommands(at, 1, false), -1) << h.console();
    advanceToCommand(at);
    ASSERT_EQ(readCommands(at, 1, false), -1) << h.console();
    EXPECT_EQ(comevent.miditick, 480);
    EXPECT_EQ(comevent.mticklast, 480);
    addmidi(0, 29, 0, 0, 16.0f, false, false);

    // The note sounds for 0x81 0x66 = 230 ticks, 10 short of its 240; that gap is left to the
    // delta of the next event. 0x3C is the pitch and 0x7F the start velocity.
    const test::Bytes quarter = {0x00, 0x90, 0x3C, 0x7F, 0x81, 0x66, 0x80, 0x3C, 0x00};
    // The conductor caught up with the clock by a filler when the recording ended.
    const test::Bytes conductorFiller = {0x81, 0x70, 0x81, 0x3E, 0x00};
    // 0x81 0x70 is the delta, 240 ticks; the next 0x81 is the status, a note-off on a pitch that
    // is not sounding, so it moves the track's time without being heard.
    EXPECT_EQ(test::trackBytes(1), conductorFiller);
    // Channel 0 stood a gap before the play; the recording began at the time itself.
    EXPECT_EQ(test::trackBytes(0), test::events({quarter, {0x0A, 0x80, 0x3E, 0x00},
                                                 {0x0A, 0x90, 0x3C, 0x7F, 0x81, 0x66, 0x80, 0x3C, 0x00}}));
    EXPECT_EQ(commmac.nsegmid, 3);

    // The buffers hold the recording once; writemidi follows the segments and puts it out a second
    // time.
    const std::string file = writemidi("mac", 3);
    const test::Bytes bytes = test::asBytes(file);
    // The length covers 4 bytes before the text, 30 of text, two fillers of 5 and the 4 of
    // end-of-track: 48. The second filler is the macro's own copy, which carries the conductor
    // over the played bar.
    const test::Bytes conductorChunk =
        test::events({{'M', 'T', 'r', 'k', 0, 0, 0, 3 + 35 + 10},
                      {0x00, 0xFF, 0x01, 30},
                      test::asBytes("mac.mid, produced by ZVK 1.0.0"),
                      conductorFiller,
                      conductorFiller,
                      {0x00, 0xFF, 0x2F, 0x00}});
    // After the program and balance come the recorded bar, the filler that closes its 10-tick gap,
    // the played copy and the last note: 7 + 9 + 4 + 9 + 9 + 4 = 42. Without the filler the copy,
    // whose first delta is 0, would start at 230 and not at 240.
    const test::Bytes noteChunk = test::events({{'M', 'T', 'r', 'k', 0, 0, 0, 22 + 9 + 11},
                                                {0x00, 0xC0, 0x06, 0x00, 0xB0, 0x0A, 0x40},
                                                quarter,
                                                {0x0A, 0x80, 0x3E, 0x00},
                                                quarter,
                                                {0x0A, 0x90, 0x3C, 0x7F, 0x81, 0x66, 0x80, 0x3C, 0x00},
                                                {0x00, 0xFF, 0x2F, 0x00}});
    // The first 14 bytes are the header chunk, 8 of name and length and 6 of data. The conductor's
    // chunk comes first in the file although its track number is the highest.
    EXPECT_EQ(test::Bytes(bytes.begin() + 14, bytes.end()), test::events({conductorChunk, noteChunk}));
}

// Check mode counts the plays itself, so a piece with too many ends in the first pass with a
// marked column, before the segment table, which is full after 29, can run out.
TEST(MidiCheckMode, RefusesAThirtiethMacroPlay) {
    std::string commands = "IMR1M";
    for (int k = 0; k < 29; ++k) commands += "MP1";
    {
        test::Harness h;
        Reading at = openAt(h, commands + " /\n");
        EXPECT_EQ(readCommands(at, 1), -1) << h.console();
        EXPECT_EQ(commmac.nmacplay, 29);
    }
    // A new harness starts the count from 0; the braces above end the first one before this one is
    // made.
    test::Harness h;
    Reading at = openAt(h, commands + "MP1 /\n");
    EXPECT_EQ(readCommands(at, 1), 1);
    // The report shows the end of the long line, the marker under the last "1".
    EXPECT_NE(h.log().find(" ERROR in line 1, bar 6 MidiMacro cannot be played more than 29 times\n" + blanks(45) +
                           "v\n ... P1MP1MP1"),
              std::string::npos)
        << h.log();
    EXPECT_EQ(h.errorRecord(), "     1\n");
}

// Both passes read the same commands, so without the reset the plays of the first would count
// against the limit of 29 in the second.
TEST(MidiCheckMode, CountsMacroPlaysAfreshInEachPass) {
    test::Harness h;
    Reading at = openAt(h, "IMR1MMP1MP1 /\n");
    ASSERT_EQ(readCommands(at, 1), -1);
    EXPECT_EQ(commmac.nmacplay, 2);
    resetMidiMacroRecording();
    EXPECT_EQ(commmac.nmacplay, 0);
}

}  // namespace
}  // namespace zvk
