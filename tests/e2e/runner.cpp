// Runs every end-to-end case under cases/: each is a folder with the input
// files (files/), the arguments (args, one per line), optional standard
// input (stdin) and environment (env, NAME=VALUE lines), and the expected
// results (expected/): "status", "console", and any file the run leaves in
// its directory, compared byte for byte. An expected name ending in ".dump"
// is compared with a readable dump of the binary file without that ending.
// Every ".mid" a case leaves must also be taken by three independent MIDI
// readers (mido, mftext, midicsv with csvmidi), each skipped when absent.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> readLines(const fs::path& p) {
    std::vector<std::string> lines;
    if (!fs::exists(p)) return lines;
    std::istringstream in(readFile(p));
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

// Sixteen bytes a line: offset, hex bytes.
std::string hexDump(const std::string& bytes) {
    std::ostringstream out;
    for (std::size_t i = 0; i < bytes.size(); i += 16) {
        out << std::hex << std::setw(6) << std::setfill('0') << i << ':';
        for (std::size_t j = i; j < i + 16 && j < bytes.size(); ++j)
            out << ' ' << std::setw(2) << static_cast<unsigned>(static_cast<unsigned char>(bytes[j]));
        out << '\n';
    }
    return out.str();
}

int runQuiet(const std::string& command) {
    const int raw = std::system((command + " >/dev/null 2>&1").c_str());
    return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

bool haveMido() {
    static const bool have =
        fs::exists("/usr/bin/python3") && runQuiet("/usr/bin/python3 -c 'import mido'") == 0;
    return have;
}

// mido parses every track and finds each ended by end-of-track; mftext
// dumps the file; midicsv and csvmidi -x (no running status) give the same
// bytes back.
void checkMidiReaders(const fs::path& file, const fs::path& scratch) {
    const std::string f = quote(file.string());
    if (haveMido()) {
        EXPECT_EQ(runQuiet("/usr/bin/python3 -c \"import sys, mido; m = mido.MidiFile(sys.argv[1]); "
                           "assert m.type == 1 and len(m.tracks) > 0; "
                           "assert all(len(t) > 0 and t[-1].type == 'end_of_track' for t in m.tracks)\" " + f),
                  0)
            << "mido refuses " << file;
    }
    if (fs::exists("/usr/bin/mftext")) {
        EXPECT_EQ(runQuiet("/usr/bin/mftext " + f), 0) << "mftext refuses " << file;
    }
    if (fs::exists("/usr/bin/midicsv") && fs::exists("/usr/bin/csvmidi")) {
        const fs::path csv = scratch / ".midi.csv";
        const fs::path back = scratch / ".midi-back.mid";
        EXPECT_EQ(runQuiet("/usr/bin/midicsv " + f + " " + quote(csv.string())), 0) << "midicsv refuses " << file;
        EXPECT_EQ(runQuiet("/usr/bin/csvmidi -x " + quote(csv.string()) + " " + quote(back.string())), 0)
            << "csvmidi refuses the text of " << file;
        EXPECT_EQ(readFile(back), readFile(file)) << "midicsv and csvmidi change " << file;
        fs::remove(csv);
        fs::remove(back);
    }
}

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ZVK_CASES_DIR))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class EndToEnd : public ::testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, MatchesExpected) {
    const fs::path caseDir = fs::path(ZVK_CASES_DIR) / GetParam();
    const fs::path work = fs::temp_directory_path() / ("zvk-e2e-" + GetParam() + "-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    if (fs::exists(caseDir / "files"))
        fs::copy(caseDir / "files", work, fs::copy_options::recursive);

    std::string command = "cd " + quote(work.string()) + " && env";
    for (const std::string& var : readLines(caseDir / "env")) command += " " + quote(var);
    command += " " + quote(ZVK_BINARY);
    for (const std::string& arg : readLines(caseDir / "args")) command += " " + quote(arg);
    command += fs::exists(caseDir / "stdin") ? " < " + quote((caseDir / "stdin").string()) : " < /dev/null";
    command += " > .console 2>&1";
    const int raw = std::system(command.c_str());
    ASSERT_NE(raw, -1);
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;

    const fs::path expected = caseDir / "expected";
    ASSERT_TRUE(fs::exists(expected / "status")) << "case has no expected/status";
    EXPECT_EQ(std::to_string(status), readLines(expected / "status").at(0));
    for (const auto& entry : fs::directory_iterator(expected)) {
        const std::string name = entry.path().filename().string();
        if (name == "status") continue;
        const std::string want = readFile(entry.path());
        std::string got;
        if (name == "console") {
            got = readFile(work / ".console");
        } else if (name.size() > 5 && name.compare(name.size() - 5, 5, ".dump") == 0) {
            const fs::path binary = work / name.substr(0, name.size() - 5);
            ASSERT_TRUE(fs::exists(binary)) << binary << " was not written";
            got = hexDump(readFile(binary));
        } else {
            ASSERT_TRUE(fs::exists(work / name)) << name << " was not written";
            got = readFile(work / name);
        }
        EXPECT_EQ(want, got) << "in " << name;
    }
    for (const auto& entry : fs::directory_iterator(work))
        if (entry.path().extension() == ".mid") checkMidiReaders(entry.path(), work);
    for (const std::string& name : readLines(caseDir / "absent"))
        EXPECT_FALSE(fs::exists(work / name)) << name << " should not be written";
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// Every example_<name> case runs a copy of examples/<name>.zvk: the copy
// must stay byte-identical to the example, and every example must have its case.
TEST(ExampleCopies, CaseInputsMatchTheExamples) {
    const fs::path examples = fs::path(ZVK_CASES_DIR).parent_path().parent_path().parent_path() / "examples";
    ASSERT_TRUE(fs::is_directory(examples)) << examples;
    const std::string prefix = "example_";
    int checked = 0;
    for (const std::string& caseName : caseNames()) {
        if (caseName.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string name = caseName.substr(prefix.size());
        const fs::path copy = fs::path(ZVK_CASES_DIR) / caseName / "files" / (name + ".zvk");
        const fs::path original = examples / (name + ".zvk");
        ASSERT_TRUE(fs::exists(copy)) << copy << " is missing";
        ASSERT_TRUE(fs::exists(original)) << original << " has no example";
        EXPECT_EQ(readFile(original), readFile(copy)) << copy << " differs from " << original;
        ++checked;
    }
    for (const auto& entry : fs::directory_iterator(examples)) {
        if (entry.path().extension() != ".zvk") continue;
        EXPECT_TRUE(fs::is_directory(fs::path(ZVK_CASES_DIR) / (prefix + entry.path().stem().string())))
            << entry.path() << " has no end-to-end case";
    }
    EXPECT_GT(checked, 0);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
