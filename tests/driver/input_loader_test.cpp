// Loading the input into the line buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>

#include "common/records/inbuff.hpp"
#include "driver/input_loader.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

TEST(Loader, StoresLinesWithoutTrailingBlanksAndBlankLinesAsOneBlank) {
    test::Harness h;
    h.load("c4 d e   \n\n   \r\nlast\r\n");
    ASSERT_EQ(inbuff.nbuflines, 4);
    EXPECT_EQ(test::storedLine(1), "c4 d e");
    EXPECT_EQ(test::storedLine(2), " ");
    EXPECT_EQ(test::storedLine(3), " ");
    EXPECT_EQ(test::storedLine(4), "last");
    // After loading, ibufpos is the length of all stored text: 12 characters, with each blank line
    // counting as 1 and line ends as nothing.
    EXPECT_EQ(inbuff.ibufpos, 6 + 1 + 1 + 4);
    EXPECT_EQ(h.console(), "");
}

TEST(Loader, AnEmptyFileHasNoLinesAndAFinalLineNeedsNoLineEnd) {
    test::Harness h;
    h.load("");
    // Empty input gives no line at all, unlike an empty line, which is stored as one blank.
    EXPECT_EQ(inbuff.nbuflines, 0);
    EXPECT_EQ(inbuff.ibufpos, 0);
    h.load("a\nb");
    EXPECT_EQ(inbuff.nbuflines, 2);
    EXPECT_EQ(test::storedLine(2), "b");
}

TEST(Loader, ALongLineKeepsItsFirst128CharactersWithAWarning) {
    test::Harness h;
    // 129 characters with different letters at the cut: "y" in column 128 must stay and "z" must
    // go.
    const std::string longLine = std::string(127, 'x') + "yz";
    h.load("first\n" + longLine + "\n");
    EXPECT_EQ(inbuff.lenline(2), 128);
    EXPECT_EQ(test::storedLine(2), std::string(127, 'x') + "y");
    EXPECT_EQ(h.console(), " Warning: input line 2 is longer than 128 characters; the rest of it is ignored\n");
    EXPECT_EQ(h.log(), "Warning: input line 2 is longer than 128 characters; the rest of it is ignored\n");
}

// The inner block destroys the first harness before the second is made, so the two loads do not
// share one.
TEST(Loader, Accepts3999LinesAndRefuses4000) {
    {
        test::Harness h;
        std::string text;
        for (int i = 0; i < 3999; ++i) text += "a\n";
        h.load(text);
        EXPECT_EQ(inbuff.nbuflines, 3999);
    }
    test::Harness h;
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "a\n";
    EXPECT_EQ(test::stopStatus([&] { h.load(text); }), 1);
    EXPECT_EQ(h.console(), " Too many lines in input file\n");
    EXPECT_EQ(h.log(), "Too many lines in input file\n");
}

TEST(Loader, RefusesMoreThan65536CharactersOfText) {
    {
        test::Harness h;
        std::string text;
        for (int i = 0; i < 512; ++i) text += std::string(128, 'a') + "\n";  // exactly 65,536
        h.load(text);
        EXPECT_EQ(inbuff.ibufpos, 65536);
    }
    test::Harness h;
    std::string text;
    for (int i = 0; i < 512; ++i) text += std::string(128, 'a') + "\n";
    // One character more than the store holds. At 513 lines the line limit is far away, so only
    // the character limit can stop the load.
    text += "b\n";
    EXPECT_EQ(test::stopStatus([&] { h.load(text); }), 1);
    EXPECT_EQ(h.console(), " Too many characters in input file\n");
}

// A stream buffer that cannot seek, as a pipe's: its text comes in pieces
// of at most `piece` characters.
class PipeBuffer : public std::streambuf {
public:
    // `piece` must be at least 1, because underflow reads the first character of the range it has
    // just set.
    PipeBuffer(std::string text, std::size_t piece) : text_(std::move(text)), piece_(piece) {}

protected:
    // Runs when the current piece is used up. It exposes the next piece and returns its first
    // character without consuming it, as the stream library expects. For 10000 characters in
    // pieces of 700 that makes 14 full pieces and a last one of 200.
    int_type underflow() override {
        if (at_ >= text_.size()) return traits_type::eof();
        const std::size_t n = std::min(piece_, text_.size() - at_);
        setg(text_.data() + at_, text_.data() + at_, text_.data() + at_ + n);
        at_ += n;
        return traits_type::to_int_type(*gptr());
    }

private:
    // Must stay unchanged while reading goes on, since the read pointers point straight into it.
    std::string text_;
    std::size_t piece_;
    std::size_t at_ = 0;
};

// Each 61st character is a newline and the others run through the alphabet. The pattern repeats
// only after 61 x 26 = 1586 characters, so a lost or doubled piece of 700 or 4096 shows up.
std::string sampleText(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(i % 61 == 60 ? '\n' : 'a' + i % 26);
    return text;
}

TEST(ReadWhole, ReadsAFileOfAnySizeWhole) {
    // Covers an empty file, a single character, a power of two, and a length above the 65536
    // characters of the line buffer: readWhole itself keeps no such limit.
    for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{70001}}) {
        const std::string name = ::testing::TempDir() + "read_whole.zvk";
        const std::string text = sampleText(length);
        // The temporary stream closes at the end of this statement, before the file is opened for
        // reading.
        std::ofstream(name, std::ios::binary) << text;
        std::ifstream in(name, std::ios::binary);
        EXPECT_EQ(readWhole(in), text) << length;
        // Reaching the end may set the eof and fail bits; only the bad bit would mean a real read
        // error.
        EXPECT_FALSE(in.bad());
    }
}

TEST(ReadWhole, ReadsAStreamThatCannotSeekWhole) {
    const std::string text = sampleText(10000);
    PipeBuffer pipe(text, 700);
    std::istream in(&pipe);
    EXPECT_EQ(readWhole(in), text);
    EXPECT_FALSE(in.bad());
}

}  // namespace
}  // namespace zvk
