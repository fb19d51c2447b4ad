// A deterministic, bounded mutation test: mutants of the example scores and the end-to-end inputs run through the real
// program, each in its own scratch folder, as an unprivileged user when the test runs as root, under a time limit.
// Every mutant must end with status 0 or 1, with no sanitizer report and no signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/sandbox_input.hpp"

namespace fs = std::filesystem;
using zvk::test::keptInside;

namespace {

// The test damages known scores at random and checks that the program still ends in an orderly
// way. The parent makes every mutant in one loop from a fixed seed, writes it to a folder of its
// own and starts a child there, with up to eight running at once. Whenever a child ends, reap
// judges its exit status and captured output and removes the folder. Because the children take no
// part in the random draws, the order in which they finish cannot change the mutants.
constexpr int kDefaultMutants = 3000;
constexpr int kParallelRuns = 8;
constexpr unsigned kSecondsPerRun = 20;
constexpr std::uint64_t kSeed = 0x7a766b2026ULL;
constexpr uid_t kNobody = 65534;

// A small generator of our own, so the mutants are the same on every machine.
class Lcg {
public:
    explicit Lcg(std::uint64_t seed) : state_(seed) {}
    std::uint32_t next() {
        // The product wraps modulo 2^64, which is well defined for unsigned numbers. Only the top
        // 31 bits are handed out, as the low bits of such a generator repeat quickly.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    std::size_t below(std::size_t n) { return n == 0 ? 0 : next() % n; }

private:
    std::uint64_t state_;
};

// A file that cannot be opened gives an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> seedScores() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(ZVK_EXAMPLES_DIR))
        if (e.path().extension() == ".zvk") files.push_back(e.path());
    for (const auto& e : fs::recursive_directory_iterator(ZVK_CASES_DIR))
        if (e.is_regular_file() && e.path().extension() == ".zvk") files.push_back(e.path());
    // Directory order is unspecified and scores are picked by index, so without the sort the same
    // seed would give other mutants on another machine.
    std::sort(files.begin(), files.end());
    std::vector<std::string> scores;
    for (const fs::path& p : files) scores.push_back(readFile(p));
    return scores;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Every line gets a newline, so an edit of lines also ends a last line that had none.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// One of: change, insert, delete or duplicate a character; delete or
// duplicate a line. A few of them at a time.
std::string mutate(const std::string& score, Lcg& rng) {
    static const std::string kAlphabet = "abcdefgrxzsfn0123456789.,+-/|[](){}<>?%:*'\"`\\ \tACDGIKLMRSTVWXYZabmopqtuvlhj";
    std::string text = score;
    const int edits = 1 + static_cast<int>(rng.below(3));
    for (int e = 0; e < edits; ++e) {
        const std::size_t kind = rng.below(6);
        if (kind < 4 && !text.empty()) {
            const std::size_t at = rng.below(text.size());
            // The character is drawn even for the kinds that don't use it. Dropping that draw
            // would shift the sequence and change all later mutants.
            const char c = kAlphabet[rng.below(kAlphabet.size())];
            if (kind == 0) text[at] = c;
            if (kind == 1) text.insert(at, 1, c);
            if (kind == 2) text.erase(at, 1);
            if (kind == 3) text.insert(at, 1, text[at]);
        } else {
            std::vector<std::string> lines = splitLines(text);
            // An empty text has no lines, so whatever the kind, the edit is passed over.
            if (lines.empty()) continue;
            const std::size_t at = rng.below(lines.size());
            if (kind == 4) {
                lines.erase(lines.begin() + static_cast<long>(at));
            } else {
                lines.insert(lines.begin() + static_cast<long>(at), lines[at]);
            }
            text = joinLines(lines);
        }
    }
    return text;
}

// Runs the program on the mutant in its folder; the child drops root.
pid_t start(const fs::path& binary, const fs::path& dir, bool optimise) {
    // The child never returns from here: it either becomes the program or leaves through _exit,
    // which skips the parent's exit handlers and buffered output. The statuses 120 to 122 are
    // neither 0 nor 1, so a failed start counts as a failed mutant.
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int out = open((dir / ".output").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0 || chdir(dir.c_str()) != 0) _exit(120);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    // The group must go first, since after setuid the process may no longer change it. The output
    // file is opened before this, while the rights are still there.
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(121);
    // The CPU limit stops a busy loop; the alarm, which stays set across exec, also stops a
    // program that merely waits. Either ends the child by a signal, which reap counts as a
    // failure.
    const rlimit cpu{kSecondsPerRun, kSecondsPerRun + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    alarm(kSecondsPerRun);
    unsetenv("ZVKMODDIR");
    // The exit codes 86 and 87 keep a sanitizer stop apart from the program's own status 1.
    setenv("ASAN_OPTIONS", "exitcode=86:detect_leaks=0", 1);
    setenv("UBSAN_OPTIONS", "halt_on_error=1:exitcode=87:print_stacktrace=1", 1);
    if (optimise) {
        execl(binary.c_str(), binary.c_str(), "-o", "song", static_cast<char*>(nullptr));
    } else {
        execl(binary.c_str(), binary.c_str(), "song", static_cast<char*>(nullptr));
    }
    _exit(122);
}

bool sanitizerReport(const std::string& output) {
    return output.find("AddressSanitizer") != std::string::npos ||
           output.find("runtime error:") != std::string::npos ||
           output.find("UndefinedBehaviorSanitizer") != std::string::npos;
}

TEST(Mutants, EndWithStatusZeroOrOneAndNoSanitizerReport) {
    const std::vector<std::string> scores = seedScores();
    ASSERT_FALSE(scores.empty());
    const char* count = std::getenv("ZVK_MUTANTS");
    const int mutants = count != nullptr ? std::atoi(count) : kDefaultMutants;
    Lcg rng(kSeed);
    const fs::path root = fs::temp_directory_path() / ("zvk-mutants-" + std::to_string(getpid()));
    fs::create_directories(root);
    // The children may run as another user and must be able to enter these folders and write
    // there, whatever the umask took away.
    fs::permissions(root, fs::perms::all);
    // The unprivileged child may not reach the build folder (a clone in /root is closed to others), so it
    // runs a copy of the program kept in the scratch root.
    const fs::path binary = root / "zvk";
    fs::copy_file(ZVK_BINARY, binary, fs::copy_options::overwrite_existing);
    fs::permissions(binary, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);

    std::map<pid_t, std::pair<int, fs::path>> running;
    // The texts stay in memory because a mutant's folder is gone by the time the results are read.
    std::vector<std::string> texts(static_cast<std::size_t>(mutants));
    int failures = 0;
    auto reap = [&](pid_t pid, int raw) {
        const auto it = running.find(pid);
        if (it == running.end()) return;
        const int n = it->second.first;
        const fs::path dir = it->second.second;
        running.erase(it);
        const std::string output = readFile(dir / ".output");
        const bool exited = WIFEXITED(raw);
        const int status = exited ? WEXITSTATUS(raw) : -1;
        const bool ok = exited && (status == 0 || status == 1) && !sanitizerReport(output);
        // Only the first ten failures are printed in full; later ones are just counted, to keep
        // the log readable.
        if (!ok && failures < 10) {
            ++failures;
            ADD_FAILURE() << "mutant " << n << ": "
                          << (exited ? "exit status " + std::to_string(status)
                                     : "signal " + std::to_string(WTERMSIG(raw)))
                          << "\n--- input ---\n"
                          << texts[static_cast<std::size_t>(n)] << "--- output ---\n"
                          << output.substr(0, 4000);
        } else if (!ok) {
            ++failures;
        }
        fs::remove_all(dir);
    };
    for (int n = 0; n < mutants; ++n) {
        const std::string& seed = scores[rng.below(scores.size())];
        texts[static_cast<std::size_t>(n)] = keptInside(mutate(seed, rng));
        const bool optimise = rng.below(10) == 0;
        const fs::path dir = root / std::to_string(n);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::all);
        std::ofstream(dir / "song.zvk", std::ios::binary) << texts[static_cast<std::size_t>(n)];
        fs::permissions(dir / "song.zvk", fs::perms::all);
        // With all places taken, the loop waits for some child to end before it starts the next.
        while (static_cast<int>(running.size()) >= kParallelRuns) {
            int raw = 0;
            const pid_t done = wait(&raw);
            if (done > 0) reap(done, raw);
        }
        running[start(binary, dir, optimise)] = {n, dir};
    }
    // The last children are still running when the loop ends, and their folders must not be
    // removed under them.
    while (!running.empty()) {
        int raw = 0;
        const pid_t done = wait(&raw);
        if (done > 0) reap(done, raw);
    }
    fs::remove_all(root);
    EXPECT_EQ(failures, 0) << failures << " of " << mutants << " mutants failed";
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
