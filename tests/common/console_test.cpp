// Console and log texts bound for files wait in small pieces and reach their streams in order.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/console.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ConsoleStreams, TextsForAFileArriveInOrderAtTheFlush) {
    test::Harness h;
    const auto path = h.dir() / "song.zvl";
    std::ofstream log(path, std::ios::binary);
    io().log = &log;
    const std::string longText(1500, 'x');  // more than a piece holds
    logWrite("  Bar 1");
    logLine("a line");
    logWrite(longText);
    for (int k = 0; k < 300; ++k) logWrite("  Bar 2");  // fills several pieces
    logWrite("end");
    io().flush();
    std::string want = "  Bar 1a line\n" + longText;
    for (int k = 0; k < 300; ++k) want += "  Bar 2";
    want += "end";
    EXPECT_EQ(fileText(path), want);
    io().log = nullptr;
}

TEST(ConsoleStreams, AQuestionReachesTheConsoleBeforeTheAnswerIsRead) {
    test::Harness h;
    const auto path = h.dir() / "console";
    std::ofstream console(path, std::ios::binary);
    io().console = &console;
    h.setInput("yes\n");
    consoleWrite("Go on? ");
    std::string answer;
    ASSERT_TRUE(readInputLine(answer));
    console.flush();  // the stream's own buffer; what waited for it was handed over before the read
    EXPECT_EQ(fileText(path), "Go on? ");
    EXPECT_EQ(answer, "yes");
    io().flush();
    io().console = nullptr;
}

TEST(ConsoleStreams, AStringStreamTakesEachTextAtOnce) {
    test::Harness h;
    std::ofstream file(h.dir() / "log", std::ios::binary);
    io().log = &file;
    logWrite("to the file");
    io().flush();
    std::ostringstream text;  // a stream that is no file, met after a file stream
    io().log = &text;
    consoleAndLogWrite("  Bar 7");
    EXPECT_EQ(text.str(), "  Bar 7");
    EXPECT_EQ(h.console(), "  Bar 7");
    io().log = nullptr;
}

}  // namespace
}  // namespace zvk
