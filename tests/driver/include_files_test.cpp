// Include files: finding them, splicing their lines, and the buffer's limits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "common/records/inbuff.hpp"
#include "common/records/pass1_state.hpp"
#include "driver/include_files.hpp"
#include "driver/line_buffer.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

namespace fs = std::filesystem;

// Sets ZVKMODDIR (or unsets it) for one test and restores it afterwards.
class ModDir {
public:
    // Copies the old value into a string before changing anything, because the pointer from getenv
    // may no longer be good once setenv or unsetenv has run.
    explicit ModDir(const std::optional<std::string>& value) {
        if (const char* old = std::getenv("ZVKMODDIR")) saved_ = old;
        if (value) {
            ::setenv("ZVKMODDIR", value->c_str(), 1);
        } else {
            ::unsetenv("ZVKMODDIR");
        }
    }
    ~ModDir() {
        if (saved_) {
            ::setenv("ZVKMODDIR", saved_->c_str(), 1);
        } else {
            ::unsetenv("ZVKMODDIR");
        }
    }
    // A copy would run the destructor a second time and restore the variable at the wrong moment,
    // so copying is ruled out.
    ModDir(const ModDir&) = delete;
    ModDir& operator=(const ModDir&) = delete;

private:
    // Empty means the variable was unset beforehand. That is kept apart from a variable set to an
    // empty string, so the destructor knows whether to set or to unset.
    std::optional<std::string> saved_;
};

// Makes a directory the current one for one test.
class InDirectory {
public:
    // The initialiser reads the old directory before the body changes it. Tests declare this
    // object after the harness, so it is destroyed first and the process has left the harness's
    // directory before the harness itself goes.
    explicit InDirectory(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
    ~InDirectory() { fs::current_path(saved_); }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    fs::path saved_;
};

void writeFile(const fs::path& path, const std::string& text) {
    // Binary mode keeps "\r\n" and missing line ends just as the test wrote them.
    std::ofstream out(path, std::ios::binary);
    // The stream closes on return, so the text is on file before the code under test opens it.
    out << text;
}

// Puts "|" after each stored line, so one string shows both the contents and the line count: a
// stored blank line appears as "| |".
std::string allStored() {
    std::string text;
    for (int k = 1; k <= inbuff.nbuflines; ++k) text += test::storedLine(k) + "|";
    return text;
}

// Rewinds the buffer and hands out `lines` stored lines, as the first pass
// does up to the line that makes the request.
void readLines(int lines) {
    // Lines count from 1, while ibufpos is the number of characters already handed out. After the
    // lines "h1" and "h2" the pair is 3 and 4.
    inbuff.inextln = 1;
    inbuff.ibufpos = 0;
    Line line;
    // ASSERT_TRUE returns from the enclosing function without a value, which is why this helper is
    // void.
    for (int i = 0; i < lines; ++i) ASSERT_TRUE(getbuf(line));
}

std::string withSlash(const fs::path& dir) { return dir.string() + "/"; }

TEST(GlobalInclude, WithoutZvkmoddirNothingHappens) {
    // An unset variable and one holding only blanks must both count as no directory.
    for (const std::optional<std::string>& value : {std::optional<std::string>{}, std::optional<std::string>{"   "}}) {
        test::Harness h;
        ModDir env(value);
        h.load("h1\nmusic\n");
        readLines(1);
        getzvkmod(true, " ");
        EXPECT_EQ(allStored(), "h1|music|");
        EXPECT_EQ(c1omget.ninclines, 0);
        EXPECT_EQ(h.console(), "");
        EXPECT_EQ(h.log(), "");
    }
}

// A global include is optional: when ZVKMODDIR is set but holds no such file, the pass goes on
// without a message. A named include that cannot be found stops the run instead.
TEST(GlobalInclude, AMissingFileIsPassedOverSilently) {
    test::Harness h;
    ModDir env(withSlash(h.dir()));
    h.load("h1\nmusic\n");
    readLines(1);
    getzvkmod(true, " ");
    EXPECT_EQ(allStored(), "h1|music|");
    EXPECT_EQ(h.console(), "");
}

TEST(GlobalInclude, ItsLinesComeBeforeTheMusic) {
    test::Harness h;
    const std::string name = withSlash(h.dir()) + "zvk.mod";
    // Four lines, each with its own rule: "a" is plain, the empty line is stored as one blank, "c"
    // loses its trailing blanks and carriage return, and the 130 x's are cut to 128.
    writeFile(name, "a\n\nc   \r\n" + std::string(130, 'x') + "\n");
    ModDir env(withSlash(h.dir()) + "  ");  // trailing blanks of the variable do not count
    h.load("h1\nh2\nmusic\n");
    readLines(2);
    getzvkmod(true, " ");
    const std::string x128(128, 'x');
    // The console puts one blank before each line and the log does not, so the stored blank line
    // shows as two blanks here and as one in the log.
    EXPECT_EQ(h.console(), " Opening global include file " + name + "\n Adding include data\n a\n  \n c\n " + x128 +
                               "\n Closing " + name + "\n");
    EXPECT_EQ(h.log(),
              "Opening global include file " + name + "\nAdding include data\na\n \nc\n" + x128 + "\nClosing " + name + "\n");
    EXPECT_EQ(allStored(), "h1|h2|a| |c|" + x128 + "|music|");
    // The read position does not move: the new lines go in exactly there, so the next fetch
    // returns the first of them and not "music".
    EXPECT_EQ(inbuff.inextln, 3);
    EXPECT_EQ(inbuff.ibufpos, 4);
    EXPECT_EQ(c1omget.lineincl, 3);
    EXPECT_EQ(c1omget.nincllast, 4);
    EXPECT_EQ(c1omget.ninclines, 4);
    // Sums the lengths of all seven stored lines, 140 characters. Line ends take no room, and the
    // blank line counts as 1.
    EXPECT_EQ(c1omget.itextend, 2 + 2 + 1 + 1 + 1 + 128 + 5);
    Line line;
    ASSERT_TRUE(getbuf(line));
    EXPECT_EQ(line.cols(1, 2), "a ");
}

TEST(GlobalInclude, TheDirectoryIsJoinedToTheNameAsItStands) {
    test::Harness h;
    writeFile(h.dir() / "modzvk.mod", "joined\n");
    // Without a closing slash the last part of the path becomes a prefix of the file name: "mod"
    // and "zvk.mod" give "modzvk.mod".
    ModDir env((h.dir() / "mod").string());
    h.load("h\n");
    readLines(1);
    getzvkmod(true, " ");
    EXPECT_EQ(allStored(), "h|joined|");
}

TEST(NamedInclude, ItsLinesFollowTheLineThatAsksForThem) {
    test::Harness h;
    ModDir env(std::nullopt);
    // Makes the bare name "inc.txt" resolve, since ZVKMODDIR is unset and offers no second place
    // to look.
    InDirectory cwd(h.dir());
    writeFile("inc.txt", "x\ny\n");
    h.load("a b\nc ARinc.txt\nd\n");
    inbuff.inextln = 1;
    inbuff.ibufpos = 0;
    c1omget.nlineinp = 0;
    a1ll.icol1 = kLineColumns;
    char ch = ' ';
    for (int i = 0; i < 128 + 4; ++i) ASSERT_TRUE(g1etchar(a1ll.srclineq, a1ll.icol1, ch));
    ASSERT_EQ(ch, 'R');
    getzvkmod(false, a1ll.srclineq.cols(a1ll.icol1 + 1, kLineColumns));
    // Drops the rest of the request line. Without this the next character would come from the file
    // name and not from the first included line.
    a1ll.icol1 = kLineColumns;
    // A named request prints an empty line before its opening message; the global include does
    // not.
    EXPECT_EQ(h.console(), "\n Opening normal include file inc.txt\n Adding include data\n x\n y\n Closing inc.txt\n");
    EXPECT_EQ(h.log(), "\nOpening normal include file inc.txt\nAdding include data\nx\ny\nClosing inc.txt\n");
    std::string next;
    for (int lineNo = 3; lineNo <= 5; ++lineNo) {
        ASSERT_TRUE(g1etchar(a1ll.srclineq, a1ll.icol1, ch));
        next += ch;
        EXPECT_EQ(c1omget.nlineinp, lineNo);
        a1ll.icol1 = kLineColumns;
    }
    EXPECT_EQ(next, "xyd");
    EXPECT_EQ(c1omget.lineincl, 3);
    EXPECT_EQ(c1omget.nincllast, 2);
}

TEST(NamedInclude, IsLookedForInZvkmoddirWhenItIsNotHere) {
    test::Harness h;
    fs::create_directories(h.dir() / "mods");
    fs::create_directories(h.dir() / "work");
    writeFile(h.dir() / "mods" / "inc.txt", "z\n");
    const std::string dir = withSlash(h.dir() / "mods");
    ModDir env(dir);
    // The current directory is empty, so the first search fails and the name is tried again behind
    // the ZVKMODDIR text.
    InDirectory cwd(h.dir() / "work");
    h.load("AR inc.txt\n");
    readLines(1);
    // The name comes from a padded line, so its trailing blanks must be dropped before it is
    // joined to the directory; the expected messages show it without them.
    getzvkmod(false, "inc.txt   ");
    EXPECT_EQ(h.console(), "\n Could not find inc.txt, checking further.\n Opening normal include file " + dir +
                               "inc.txt\n Adding include data\n z\n Closing " + dir + "inc.txt\n");
    EXPECT_EQ(allStored(), "AR inc.txt|z|");
}

TEST(NamedInclude, TheWholeLongPathIsKept) {
    test::Harness h;
    ModDir env(std::nullopt);
    // Two 60-character directories push the path beyond the 128 columns of an input line, so a
    // name held in a line-sized field would be cut and the file not found.
    const fs::path deep = h.dir() / std::string(60, 'd') / std::string(60, 'e');
    fs::create_directories(deep);
    const std::string name = (deep / "inc.txt").string();
    // Checks the premise: with a path of 128 characters or fewer the test would pass without
    // proving anything.
    ASSERT_GT(name.size(), 128u);
    writeFile(name, "far\n");
    h.load("x\n");
    readLines(1);
    getzvkmod(false, name);
    EXPECT_NE(h.console().find(" Opening normal include file " + name + "\n"), std::string::npos);
    EXPECT_EQ(allStored(), "x|far|");
}

struct NotFoundCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    bool withModDir;
    bool asDirectory;  // a directory of that name exists: it cannot be read
};

// Makes a failure report show the case's name and not its raw bytes. GoogleTest finds it by
// argument-dependent lookup, so it must stay in the namespace of the struct.
void PrintTo(const NotFoundCase& c, std::ostream* os) { *os << c.name; }

class NamedIncludeNotFound : public ::testing::TestWithParam<NotFoundCase> {};

TEST_P(NamedIncludeNotFound, StopsAfterSayingWhere) {
    test::Harness h;
    fs::create_directories(h.dir() / "mods");
    const std::string dir = withSlash(h.dir() / "mods");
    if (GetParam().asDirectory) {
        // On POSIX systems a file stream may open a directory without an error and fail only when
        // it reads. The name must then still count as not found, in the current directory as well
        // as behind ZVKMODDIR.
        fs::create_directories(h.dir() / "gone.txt");
        fs::create_directories(h.dir() / "mods" / "gone.txt");
    }
    ModDir env(GetParam().withModDir ? std::optional<std::string>(dir) : std::nullopt);
    InDirectory cwd(h.dir());
    h.load("AR gone.txt\nnext\n");
    readLines(1);
    EXPECT_EQ(test::stopStatus([] { getzvkmod(false, "gone.txt"); }), 1);
    // With a directory to try, the last message names the full second path; without one it says
    // that there was nowhere else to look.
    const std::string last = GetParam().withModDir ? "Could not find " + dir + "gone.txt, stopping."
                                                   : "No other directory defined by ZVKMODDIR, stopping";
    EXPECT_EQ(h.console(), "\n Could not find gone.txt, checking further.\n " + last + "\n");
    EXPECT_EQ(h.log(), "\nCould not find gone.txt, checking further.\n" + last + "\n");
    // Both searches fail before anything is inserted, so the stored text stays as it was loaded.
    EXPECT_EQ(allStored(), "AR gone.txt|next|");
}

INSTANTIATE_TEST_SUITE_P(Cases, NamedIncludeNotFound,
                         ::testing::Values(NotFoundCase{"NoModDir", false, false},
                                           NotFoundCase{"NotInModDir", true, false},
                                           NotFoundCase{"UnreadableNoModDir", false, true},
                                           NotFoundCase{"UnreadableInModDir", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The text after the request must survive the insertion even when the
// recorded end of the text is stale, as it is in a later run of the first
// pass (every pass ends with ibufpos at 0).
TEST(NamedInclude, TheTextAfterTheRequestIsKeptWhateverItextendHolds) {
    test::Harness h;
    ModDir env(std::nullopt);
    writeFile(h.dir() / "inc.txt", "ii\n");
    h.load("a\nAR\nbbb\nccc\n");
    readLines(2);
    // Makes the recorded end stale on purpose: taken at its word, it would say that no text
    // follows the request.
    c1omget.itextend = 0;
    getzvkmod(false, (h.dir() / "inc.txt").string());
    EXPECT_EQ(allStored(), "a|AR|ii|bbb|ccc|");
    // The splice leaves the true total behind, 11 characters over five lines, whatever the value
    // was before.
    EXPECT_EQ(c1omget.itextend, 1 + 2 + 2 + 3 + 3);
}

TEST(NamedInclude, IsSplicedOncePerProcess) {
    test::Harness h;
    ModDir env(std::nullopt);
    const fs::path first = h.dir() / "one.txt";
    const fs::path second = h.dir() / "two.txt";
    writeFile(first, "1a\n1b\n");
    writeFile(second, "2a\n2b\n2c\n");
    h.load("head\nAR one\nmid\nAR two\nend\n");
    // A run of the first pass: the global include starts it, then the two
    // requests as the scanner meets them.
    const auto run = [&] {
        readLines(1);
        c1omget.ninclines = 0;
        getzvkmod(true, " ");
        readLines(2);
        getzvkmod(false, first.string());
        readLines(2 + 2 + 2);
        getzvkmod(false, second.string());
    };
    run();
    const std::string buffer = allStored();
    EXPECT_EQ(buffer, "head|AR one|1a|1b|mid|AR two|2a|2b|2c|end|");
    EXPECT_EQ(c1omget.ninclines, 5);
    EXPECT_EQ(c1omget.lineincl, 7);
    EXPECT_EQ(c1omget.nincllast, 3);

    // With the files gone, a second run that tried to open them would stop with a not-found
    // message, so success proves that the stored lines are used again.
    fs::remove(first);
    fs::remove(second);
    h.clearOutput();
    // Cleared so that the right values afterwards can only come from the second run.
    c1omget.lineincl = 0;
    c1omget.nincllast = 0;
    c1omget.itextend = 0;
    run();
    EXPECT_EQ(allStored(), buffer);
    EXPECT_EQ(c1omget.ninclines, 5);
    EXPECT_EQ(c1omget.lineincl, 7);
    EXPECT_EQ(c1omget.nincllast, 3);
    // allStored adds one "|" for each of the ten lines; taking them off leaves the number of
    // stored characters.
    EXPECT_EQ(c1omget.itextend, static_cast<int>(buffer.size()) - 10);
    EXPECT_EQ(h.console(), "");
}

TEST(NamedInclude, RefusesARequestBeyondTheRecordOfSplices) {
    test::Harness h;
    ModDir env(std::nullopt);
    const std::string name = (h.dir() / "inc.txt").string();
    writeFile(name, "x\n");
    h.load("AR\n");
    readLines(1);
    // Puts both counters at the limit directly, which saves making that many real requests. The
    // next one is refused before its file is opened: no opening message appears and the buffer
    // keeps its single line.
    c1omget.nincreq = kMaxIncludeRequests;
    c1omget.nincdone = kMaxIncludeRequests;
    EXPECT_EQ(test::stopStatus([&] { getzvkmod(false, name); }), 1);
    EXPECT_EQ(h.console(), " Too many include requests in input file\n");
    EXPECT_EQ(inbuff.nbuflines, 1);
}

struct CapacityCase {
    const char* name;
    int count;          // lines of `text` before the request
    std::string text;
    std::string tail;   // the line that asks for the file
    std::string file;   // the include file
    // The message up to the file name, which the test appends itself because the path is known
    // only at run time.
    const char* message;
};

void PrintTo(const CapacityCase& c, std::ostream* os) { *os << c.name; }

class IncludeCapacity : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(IncludeCapacity, StopsBeforeTheLineThatWouldNotFit) {
    test::Harness h;
    ModDir env(std::nullopt);
    const std::string name = (h.dir() / "inc.txt").string();
    writeFile(name, GetParam().file);
    std::string input;
    for (int i = 0; i < GetParam().count; ++i) input += GetParam().text + "\n";
    input += GetParam().tail + "\n";
    h.load(input);
    // Reads the filler lines and the request, so the insertion point is the end of the buffer and
    // no text has to move.
    readLines(GetParam().count + 1);
    EXPECT_EQ(test::stopStatus([&] { getzvkmod(false, name); }), 1);
    // The line that still fits is echoed before the stop, while the one that does not is never
    // shown: the check comes before the echo.
    EXPECT_EQ(h.console(), "\n Opening normal include file " + name + "\n Adding include data\n fits\n " +
                               GetParam().message + name + "\n");
}

// In each case "fits" lands exactly on the limit, 3999 lines or 65536 characters, and the next
// line goes one over. The other limit is far off each time, so the message shows which check
// fired.
INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeCapacity,
    ::testing::Values(
        // 3998 lines: room for one more.
        CapacityCase{"Lines", 3997, "f", "AR", "fits\nover\n", "Too many lines in input file with include file "},
        // 511 x 128 + 124 = 65532 characters: room for four more.
        CapacityCase{"Characters", 511, std::string(128, 'f'), std::string(124, 'r'), "fits\nx\n",
                     "Too many characters in input file with include file "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zvk
