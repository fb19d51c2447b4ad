// Line numbers of error reports in and around spliced include files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/records/inbuff.hpp"
#include "common/records/pass1_state.hpp"
#include "driver/include_files.hpp"
#include "driver/line_buffer.hpp"
#include "driver/report.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeading = " ERROR in include file named above, description given below\n";

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Keeps ZVKMODDIR as it was around a test that sets it.
class SavedModDir {
public:
    SavedModDir() {
        if (const char* old = std::getenv("ZVKMODDIR")) saved_ = old;
        had_ = std::getenv("ZVKMODDIR") != nullptr;
    }
    ~SavedModDir() {
        if (had_) {
            ::setenv("ZVKMODDIR", saved_.c_str(), 1);
        } else {
            ::unsetenv("ZVKMODDIR");
        }
    }
    SavedModDir(const SavedModDir&) = delete;
    SavedModDir& operator=(const SavedModDir&) = delete;

private:
    std::string saved_;
    bool had_ = false;
};

void startReading() {
    inbuff.inextln = 1;
    inbuff.ibufpos = 0;
    c1omget.nlineinp = 0;
    c1omget.inputend1 = false;
    a1ll.icol1 = kLineColumns;
}

// Reads the first character of the next line with the first pass's reader.
char nextLine() {
    a1ll.icol1 = kLineColumns;
    char ch = '?';
    EXPECT_TRUE(g1etchar(a1ll.srclineq, a1ll.icol1, ch));
    return ch;
}

// Reports at column 1 of the current line in bar 9 and returns the report
// line (the heading too, when there is one) and the error record.
std::string report(test::Harness& h) {
    h.clearOutput();
    errmsg(a1ll.srclineq, 1, 9, "Bad!");
    const std::string console = h.console();
    const std::size_t end = console.find("\n v\n");
    return console.substr(0, end) + " / " + h.errorRecord().substr(0, 6);
}

// An include of five lines asked for on input line 10: its lines stand at
// positions 11 to 15 of the buffer.
TEST(ErrorReportIncludes, ALineIsNumberedInTheFileItCameFrom) {
    test::Harness h;
    SavedModDir saved;
    ::unsetenv("ZVKMODDIR");
    const std::string name = (h.dir() / "five.zvk").string();
    writeFile(name, "i1\ni2\ni3\ni4\ni5\n");
    std::string input;
    for (int i = 1; i <= 12; ++i) input += i == 10 ? "n10 AR" + name + "\n" : "n" + std::to_string(i) + "\n";
    h.load(input);
    startReading();
    for (int i = 1; i <= 10; ++i) nextLine();
    a1ll.icol1 = 6;  // on the "R"
    getzvkmod(false, a1ll.srclineq.cols(7, kLineColumns));

    // Still on line 10, after the request.
    EXPECT_EQ(report(h), "\n\n ERROR in line 10, bar 9 Bad /     10");

    struct Case {
        int position;
        char first;
        std::string expected;
    };
    const Case cases[] = {
        {11, 'i', "\n" + std::string(kHeading) + "\n ERROR in line 1, bar 0 Bad /      1"},
        {13, 'i', "\n" + std::string(kHeading) + "\n ERROR in line 3, bar 0 Bad /      3"},
        {15, 'i', "\n" + std::string(kHeading) + "\n ERROR in line 5, bar 0 Bad /      5"},
        {16, 'n', "\n\n ERROR in line 11, bar 9 Bad /     11"},
        {17, 'n', "\n\n ERROR in line 12, bar 9 Bad /     12"},
    };
    for (const Case& c : cases) {
        while (c1omget.nlineinp < c.position) nextLine();
        ASSERT_EQ(a1ll.srclineq(1), c.first) << c.position;
        EXPECT_EQ(report(h), c.expected) << c.position;
    }
}

TEST(ErrorReportIncludes, GlobalAndNamedIncludesTogether) {
    test::Harness h;
    SavedModDir saved;
    const fs::path mods = h.dir() / "mods";
    fs::create_directories(mods);
    writeFile(mods / "zvk.mod", "g1\ng2\n");
    writeFile(h.dir() / "three.zvk", "t1\nt2\nt3\n");
    ::setenv("ZVKMODDIR", (mods.string() + "/").c_str(), 1);
    // Two header lines, then the music.
    h.load("h1\nh2\nm3\nm4 AR" + (h.dir() / "three.zvk").string() + "\nm5\n");
    startReading();
    nextLine();
    nextLine();
    c1omget.ninclines = 0;
    getzvkmod(true, " ");  // g1 g2 at positions 3 and 4

    nextLine();
    EXPECT_EQ(report(h), "\n" + std::string(kHeading) + "\n ERROR in line 1, bar 0 Bad /      1");
    nextLine();
    nextLine();
    EXPECT_EQ(report(h), "\n\n ERROR in line 3, bar 9 Bad /      3");
    nextLine();
    a1ll.icol1 = 5;  // on the "R"
    getzvkmod(false, a1ll.srclineq.cols(6, kLineColumns));  // t1 t2 t3 at positions 7 to 9
    EXPECT_EQ(report(h), "\n\n ERROR in line 4, bar 9 Bad /      4");
    nextLine();
    nextLine();
    EXPECT_EQ(report(h), "\n" + std::string(kHeading) + "\n ERROR in line 2, bar 0 Bad /      2");
    nextLine();
    nextLine();
    ASSERT_EQ(a1ll.srclineq.cols(1, 2), "m5");
    EXPECT_EQ(report(h), "\n\n ERROR in line 5, bar 9 Bad /      5");
}

}  // namespace
}  // namespace zvk
