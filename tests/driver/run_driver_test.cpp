// The command line, the job name and the MIDI track assignment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "common/console.hpp"
#include "common/records/midi_store.hpp"
#include "driver/midi_channels.hpp"
#include "driver/run_driver.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

struct NameCase {
    std::vector<std::string> args;
    std::string job;
    bool optim;
};

class JobNames : public ::testing::TestWithParam<NameCase> {};

// An empty console shows that a name given in the arguments is used without asking for one.
TEST_P(JobNames, AreTakenFromTheCommandLine) {
    test::Harness h;
    bool optim = false;
    EXPECT_EQ(takeJobName(GetParam().args, optim), GetParam().job);
    EXPECT_EQ(optim, GetParam().optim);
    EXPECT_EQ(h.console(), "");
}

// "-o" is an option when a name follows it; alone it is the job name. One ending is dropped, in
// either case of letters, so "my.zvk.zvk" keeps its first. The limit of 44 characters applies
// after that: 44 letters and ".zvk" are accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobNames,
    ::testing::Values(NameCase{{"song"}, "song", false}, NameCase{{"song.zvk"}, "song", false},
                      NameCase{{"song.ZVK"}, "song", false}, NameCase{{"-o", "song"}, "song", true},
                      NameCase{{"-o"}, "-o", false}, NameCase{{"song", "extra", "more"}, "song", false},
                      NameCase{{"song.zvkx"}, "song.zvkx", false},  // the ending is dropped only at the end
                      NameCase{{"my.zvk.zvk"}, "my.zvk", false},
                      NameCase{{std::string(44, 'a') + ".zvk"}, std::string(44, 'a'), false},
                      NameCase{{"song   "}, "song", false}));

struct RefusedName {
    std::vector<std::string> args;
    std::string stdinText;
    std::string console;
};

class RefusedNames : public ::testing::TestWithParam<RefusedName> {};

// The refusal must come before anything is written to the log, since the job has no name yet.
TEST_P(RefusedNames, EndTheRunWithAConsoleLine) {
    test::Harness h;
    h.setInput(GetParam().stdinText);
    bool optim = false;
    EXPECT_EQ(test::stopStatus([&] { takeJobName(GetParam().args, optim); }), 1);
    EXPECT_EQ(h.console(), GetParam().console);
    EXPECT_EQ(h.log(), "");
}

// This question is expected just where the argument list is empty; an argument of blanks is
// refused without asking.
const std::string kAsk =
    " You could have entered a jobname on the command line,\n       but you may enter one now:\n";

// 45 letters are one too many. "-o" after the name is an illegal option, although other extra
// arguments are ignored. Input that ends at once and an empty line both count as no name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedNames,
    ::testing::Values(RefusedName{{std::string(45, 'a')}, "", " Jobname is too long. Try again.\n"},
                      RefusedName{{"   "}, "", " No was jobname entered. Try again.\n"},
                      RefusedName{{"-x", "song"}, "", " Illegal option on command line\n"},
                      RefusedName{{"song", "-o"}, "", " Illegal option on command line\n"},
                      RefusedName{{"-o", ""}, "", " No was jobname entered. Try again.\n"},
                      RefusedName{{"-o", std::string(45, 'b')}, "", " Jobname is too long. Try again.\n"},
                      RefusedName{{}, "", kAsk + " No was jobname entered. Try again.\n"},
                      RefusedName{{}, "\n", kAsk + " No was jobname entered. Try again.\n"}));

// The answer may end in a carriage return, which has to go before ".zvk" can be recognised as the
// ending.
TEST(JobNames, AskedForOnTheConsoleWhenNoneIsGiven) {
    test::Harness h;
    h.setInput("tune.zvk\r\n");
    bool optim = false;
    EXPECT_EQ(takeJobName({}, optim), "tune");
    EXPECT_EQ(h.console(), kAsk);
}

// Tracks count from 0 and begin with the highest staff number. Staff 3 has two lines and takes
// tracks 0 and 1, staff 2 takes 2, and staff 1 takes 3 and 4, making 5 in all.
TEST(MidiTracks, SecondLinesComeFirstFromTheTopStaffDown) {
    test::Harness h;
    commidi.istwoline(1) = true;
    commidi.istwoline(3) = true;
    // The values differ by staff and by kind, so a track filled from the wrong staff or the wrong
    // array is noticed.
    for (int iv = 1; iv <= 3; ++iv) {
        commvel.mvelstaff(iv) = 100 + iv;
        commvel.mpanstaff(iv) = 10 + iv;
        commvel.mtrnstaff(iv) = -iv;
    }
    assignMidiChannels(3);
    EXPECT_EQ(commidi.ichanline(3, 2), 0);
    EXPECT_EQ(commidi.ichanline(3, 1), 1);
    EXPECT_EQ(commidi.ichanline(2, 1), 2);
    EXPECT_EQ(commidi.ichanline(1, 2), 3);
    EXPECT_EQ(commidi.ichanline(1, 1), 4);
    EXPECT_EQ(commidi.nchanmid, 5);
    // Both tracks of a staff with two lines get the settings of that staff.
    const int staffOfTrack[5] = {3, 3, 2, 1, 1};
    for (int t = 0; t < 5; ++t) {
        EXPECT_EQ(commvel.mvelchan(t), 100 + staffOfTrack[t]);
        EXPECT_EQ(commvel.mpanchan(t), 10 + staffOfTrack[t]);
        EXPECT_EQ(commvel.mtrnchan(t), -staffOfTrack[t]);
    }
}

// Seven staves of two lines make 14 lines, over the limit of 12.
TEST(MidiTracks, MoreThanTwelveLinesAreRefused) {
    test::Harness h;
    for (int iv = 1; iv <= 7; ++iv) commidi.istwoline(iv) = true;
    EXPECT_EQ(test::stopStatus([] { assignMidiChannels(7); }), 1);
    EXPECT_NE(h.console().find("at most 12 staff lines"), std::string::npos);
}

// Every file in the folder, by name, with its contents.
std::map<std::string, std::string> filesIn(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Binary mode keeps the bytes as they are, which the MIDI file needs for an exact
        // comparison.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files[entry.path().filename().string()] = text.str();
    }
    return files;
}

// A whole run of the program on `score`, as song.zvk in `dir`.
int runIn(const std::filesystem::path& dir, const std::string& score) {
    // The unnamed stream closes at the end of this statement, so the score is completely written
    // before the run reads it.
    std::ofstream(dir / "song.zvk", std::ios::binary) << score;
    // Runs share one process and its global records, so a second run would otherwise start from
    // the state the first left.
    resetAllRecords();
    io().errRecordPath = (dir / "zvkaerr.dat").string();
    const auto here = std::filesystem::current_path();
    // The job is given by name alone, so its files are found and written in the current folder.
    // The old folder is restored before returning because it belongs to the whole process.
    std::filesystem::current_path(dir);
    const int status = runMain({"song"});
    std::filesystem::current_path(here);
    return status;
}

TEST(OutputFiles, ARunOverTheFilesOfAnEarlierRunLeavesWhatAFreshRunLeaves) {
    test::Harness h;
    const std::string score =
        "2 2 4 4 4 4 0 0 1 1 20 0\nBass\nFlute\nbt\n./\nIt100i43flv90:120b30:90 c4 g c g /\nc8 d e f g a b c /\n";
    const auto fresh = h.dir() / "fresh";
    const auto rerun = h.dir() / "rerun";
    std::filesystem::create_directories(fresh);
    std::filesystem::create_directories(rerun);
    // Longer and shorter files of an earlier run: the log, the TeX, the
    // MIDI file and the error record.
    for (const char* name : {"song.zvl", "song.mid"}) std::ofstream(rerun / name) << std::string(50000, 'x');
    std::ofstream(rerun / "song.tex") << "old\n";
    // The old record is longer than a new one. If it were overwritten without being emptied first,
    // its tail would remain and the folders would differ.
    std::ofstream(rerun / "zvkaerr.dat") << "    17\nmore text of an old record\n";
    ASSERT_EQ(runIn(fresh, score), 0) << h.console();
    ASSERT_EQ(runIn(rerun, score), 0) << h.console();
    const auto expected = filesIn(fresh);
    EXPECT_EQ(expected.size(), 5u);  // song.zvk and the four files it writes
    // Names and contents are compared together, so a leftover file fails the test as well as a
    // changed byte.
    EXPECT_EQ(filesIn(rerun), expected);
}

TEST(OutputFiles, AMidiFileThatCannotBeWrittenEndsTheRunAndLeavesThePathAsItWas) {
    test::Harness h;
    const std::string score =
        "2 2 4 4 4 4 0 0 1 1 20 0\nBass\nFlute\nbt\n./\nIt100i43flv90:120b30:90 c4 g c g /\nc8 d e f g a b c /\n";
    const auto dir = h.dir() / "run";
    // A folder cannot be opened as a file for writing, so this failure does not depend on access
    // rights.
    std::filesystem::create_directories(dir / "song.mid");  // a folder where the MIDI file would go
    EXPECT_EQ(runIn(dir, score), 1);
    EXPECT_NE(h.console().find(" Cannot write the MIDI file song.mid\n"), std::string::npos) << h.console();
    // The failed run must neither remove the folder nor put a file in its place.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "song.mid"));
}

}  // namespace
}  // namespace zvk
