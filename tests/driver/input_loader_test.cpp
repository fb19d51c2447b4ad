// Loading the input into the line buffer.
#include <gtest/gtest.h>

#include "common/records/inbuff.hpp"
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
    EXPECT_EQ(inbuff.ibufpos, 6 + 1 + 1 + 4);
    EXPECT_EQ(h.console(), "");
}

TEST(Loader, AnEmptyFileHasNoLinesAndAFinalLineNeedsNoLineEnd) {
    test::Harness h;
    h.load("");
    EXPECT_EQ(inbuff.nbuflines, 0);
    EXPECT_EQ(inbuff.ibufpos, 0);
    h.load("a\nb");
    EXPECT_EQ(inbuff.nbuflines, 2);
    EXPECT_EQ(test::storedLine(2), "b");
}

TEST(Loader, ALongLineKeepsItsFirst128CharactersWithAWarning) {
    test::Harness h;
    const std::string longLine = std::string(127, 'x') + "yz";
    h.load("first\n" + longLine + "\n");
    EXPECT_EQ(inbuff.lenline(2), 128);
    EXPECT_EQ(test::storedLine(2), std::string(127, 'x') + "y");
    EXPECT_EQ(h.console(), " Warning: input line 2 is longer than 128 characters; the rest of it is ignored\n");
    EXPECT_EQ(h.log(), "Warning: input line 2 is longer than 128 characters; the rest of it is ignored\n");
}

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
    text += "b\n";
    EXPECT_EQ(test::stopStatus([&] { h.load(text); }), 1);
    EXPECT_EQ(h.console(), " Too many characters in input file\n");
}

}  // namespace
}  // namespace zvk
