// Literal TeX in the second pass: strings kept for a note, merged strings, the preamble's file and the body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/scratch_units.hpp"
#include "reader/per_note_store.hpp"
#include "reader/read_literal_tex.hpp"
#include "reader/reader_position.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// Reads every literal TeX string of `input`'s first line in turn for voice
// 1 after its note ip: the first starts in column 1, each next one right
// after the blank that ended the one before. Returns the status of
// the first one that stopped (-1: none did).
int readStrings(test::Harness& h, const std::string& input, int count, int ip = 2, int texout = 1) {
    // EXPECT is used here because the ASSERT macros need a function that returns void; a failed
    // placement is reported and the read still runs.
    EXPECT_TRUE(test::placeReader(h, input, 1));
    commvl.ivx = 1;
    // With texout 1 this is a writing pass, with 0 a dry pass; that choice decides whether types 2
    // and 3 put out their lines.
    comlast.texout = texout;
    for (int i = 0; i < count; ++i) {
        if (i > 0) all.iccol += 1;  // the backslash that starts the next string
        const int status = test::stopStatus([&] { readLiteralTexItem(ip); });
        if (status != -1) return status;
    }
    return -1;
}

// The stored text stays 128 characters wide whatever the string's length, so it is cut to lenlit;
// blanks inside that length belong to the string and stay.
std::string kept(int n) {
    return comgrace.littextq(n).substr(0, static_cast<std::size_t>(comgrace.lenlit(n)));
}

// "\hfill" fills columns 1 to 6, the closing backslash column 7 and the blank column 8, where the
// reader must stop. The string belongs to the note after ip, here 2 + 1 = 3, so that note gets the
// llitex mark and note 2 stays unmarked.
TEST(LiteralTexTypeOne, IsKeptForTheNextNote) {
    test::ReaderHarness h;
    ASSERT_EQ(readStrings(h, "\\hfill\\ c4 /\n", 1), -1) << h.console();
    ASSERT_EQ(comgrace.nlitstr, 1);
    EXPECT_EQ(kept(1), "\\hfill");
    EXPECT_EQ(comgrace.lenlit(1), 6);
    EXPECT_EQ(comgrace.littextq(1).size(), 128u);
    EXPECT_EQ(comgrace.ivxlitstr(1), 1);
    EXPECT_EQ(comgrace.iplitstr(1), 3);
    EXPECT_TRUE(flagOn(all.marknote(1, 3), field::llitex));
    EXPECT_EQ(all.marknote(1, 2), 0);
    EXPECT_EQ(all.iccol, 8);
    EXPECT_EQ(all.srclineq(all.iccol), ' ');
    EXPECT_TRUE(bodyFile.records().empty());
    EXPECT_FALSE(literalTexFile.isOpen());
}

// `count` is the number of strings read from the input, while `texts` holds what must be kept
// afterwards; the two differ when strings are merged or go elsewhere.
struct KeptCase {
    const char* input;
    int count;
    std::vector<std::string> texts;
};

// Lets GoogleTest name a failing case by its input.
std::ostream& operator<<(std::ostream& out, const KeptCase& c) { return out << c.input; }

class LiteralTexKept : public ::testing::TestWithParam<KeptCase> {};

// Strings that start with two or three backslashes are never kept, so they do not come between two
// type-1 strings: after "\x", a type-2 "\\y" and "\z", one string "\x\z" remains.
TEST_P(LiteralTexKept, MergeOnlyWithAKeptStringOfTheSameNote) {
    const KeptCase& c = GetParam();
    test::ReaderHarness h;
    ASSERT_EQ(readStrings(h, c.input, c.count), -1) << h.console();
    ASSERT_EQ(comgrace.nlitstr, static_cast<int>(c.texts.size()));
    for (int n = 1; n <= comgrace.nlitstr; ++n) EXPECT_EQ(kept(n), c.texts[static_cast<std::size_t>(n - 1)]) << n;
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, LiteralTexKept,
    ::testing::Values(KeptCase{"\\a\\b\\ c4 /\n", 1, {"\\a\\b"}},
                      KeptCase{"\\kern1pt\\ \\hfil\\ c4 /\n", 2, {"\\kern1pt\\hfil"}},
                      KeptCase{"\\\\y\\ \\z\\ c4 /\n", 2, {"\\z"}},
                      KeptCase{"\\\\\\y\\ \\z\\ c4 /\n", 2, {"\\z"}},
                      KeptCase{"\\x\\ \\\\y\\ \\z\\ c4 /\n", 3, {"\\x\\z"}}));

// A merge needs both the same voice and the same note. The first two strings differ in their note
// (3 and 4); the last two share note 4 but differ in their voice.
TEST(LiteralTexTypeOne, StringsOfOtherNotesOrVoicesAreNotMerged) {
    test::ReaderHarness h;
    ASSERT_EQ(readStrings(h, "\\a\\ c4 /\n", 1, 2), -1);
    ASSERT_EQ(readStrings(h, "\\b\\ c4 /\n", 1, 3), -1);
    commvl.ivx = 2;
    // The third string is read without readStrings, which would set the voice back to 1.
    ASSERT_TRUE(test::placeReader(h, "\\c\\ c4 /\n", 1));
    ASSERT_EQ(test::stopStatus([] { readLiteralTexItem(3); }), -1);
    ASSERT_EQ(comgrace.nlitstr, 3);
    EXPECT_EQ(comgrace.iplitstr(1), 3);
    EXPECT_EQ(comgrace.iplitstr(2), 4);
    EXPECT_EQ(comgrace.ivxlitstr(3), 2);
    EXPECT_EQ(comgrace.iplitstr(3), 4);
    EXPECT_EQ(kept(3), "\\c");
}

// Two of the three leading backslashes are dropped and "%" is added. The blank inside "\input xyz"
// does not end the string; the one in column 14, after the closing backslash, does.
TEST(LiteralTexTypeThree, GoesIntoTheBodyAtOnceWhileWriting) {
    test::ReaderHarness h;
    bodyFile.write("\\startpiece%");
    ASSERT_EQ(readStrings(h, "\\\\\\input xyz\\ c4 /\n", 1), -1) << h.console();
    EXPECT_EQ(bodyFile.records(), (std::vector<std::string>{"\\startpiece%", "\\input xyz%"}));
    EXPECT_EQ(comgrace.nlitstr, 0);
    EXPECT_EQ(all.marknote(1, 3), 0);
    EXPECT_EQ(all.iccol, 14);
}

// One leading backslash is dropped and "%" added. The second string must go on in the file the
// first one opened, so both records are there in reading order.
TEST(LiteralTexTypeTwo, OpensItsFileOncePerPassWhileWriting) {
    test::ReaderHarness h;
    ASSERT_EQ(readStrings(h, "\\\\def\\x{1}\\ \\\\let\\y\\x\\ c4 /\n", 2), -1) << h.console();
    EXPECT_EQ(comas3.ityp2tex, 1);
    EXPECT_TRUE(literalTexFile.isOpen());
    EXPECT_EQ(literalTexFile.records(), (std::vector<std::string>{"\\def\\x{1}%", "\\let\\y\\x%"}));
    EXPECT_TRUE(bodyFile.records().empty());
    EXPECT_EQ(comgrace.nlitstr, 0);
}

// With texout 0 the strings are still read to their end, or the third one would not be found;
// ityp2tex must stay 0 because no file was opened.
TEST(LiteralTexNotWriting, TypesTwoAndThreeWriteNothing) {
    test::ReaderHarness h;
    ASSERT_EQ(readStrings(h, "\\\\def\\x{1}\\ \\\\\\input xyz\\ \\kept\\ c4 /\n", 3, 2, 0), -1) << h.console();
    EXPECT_EQ(comas3.ityp2tex, 0);
    EXPECT_FALSE(literalTexFile.isOpen());
    EXPECT_TRUE(literalTexFile.records().empty());
    EXPECT_TRUE(bodyFile.records().empty());
    // A dry pass keeps type-1 strings as the writing pass does.
    ASSERT_EQ(comgrace.nlitstr, 1);
    EXPECT_EQ(kept(1), "\\kept");
}

// A kept string of 101 characters, then a second one for the same note that
// starts near the end of the line and runs on into the next: its text holds
// the line's padding blanks, 23 of them.
std::string twoStrings(const std::string& rest) {
    // The first string takes 101 columns and its end two more, so "\b" stands in columns 104 and
    // 105 and the blanks in 106 to 128.
    return "\\" + std::string(100, 'a') + "\\ \\b\n" + rest + "\\ c4 /\n";
}

// 101 + 2 + 23 + 3 = 129 characters, one too many. The length is checked before the merge is
// stored, so the first string keeps its 101 characters.
TEST(LiteralTexLength, MergedStringsPastTheLineWidthEndTheRun) {
    test::ReaderHarness h;
    ASSERT_EQ(readStrings(h, twoStrings("ccc"), 2), 1);
    EXPECT_EQ(h.console(), "\n Merged type-1 TeX strings longer than 128 characters\n");
    EXPECT_EQ(h.log(), "\nMerged type-1 TeX strings longer than 128 characters\n");
    EXPECT_EQ(comgrace.nlitstr, 1);
    EXPECT_EQ(comgrace.lenlit(1), 101);
}

// One character less than the case above: 101 + 2 + 23 + 2 = 128, which still fits.
TEST(LiteralTexLength, MergedStringsOfExactlyTheLineWidthAreKept) {
    test::ReaderHarness h;
    ASSERT_EQ(readStrings(h, twoStrings("cc"), 2), -1) << h.console();
    ASSERT_EQ(comgrace.nlitstr, 1);
    EXPECT_EQ(comgrace.lenlit(1), 128);
    EXPECT_EQ(kept(1), "\\" + std::string(100, 'a') + "\\b" + std::string(23, ' ') + "cc");
}

TEST(LiteralTexLength, ASingleStringOfMoreThanTheLineWidthIsRefused) {
    test::ReaderHarness h;
    // One backslash and 128 characters: the first pass takes it, the kept text would need 129.
    const std::string text(128, 'q');
    // The backslash and 127 letters fill the first line to its last column, so no padding gets
    // into the text and only the last letter stands on the next line.
    std::string input = "\\" + text.substr(0, 127) + "\n" + text.substr(127) + "\\ c4 /\n";
    ASSERT_EQ(readStrings(h, input, 1), 1);
    EXPECT_EQ(h.console(), "\n Type-1 TeX string longer than 128 characters\n");
    EXPECT_EQ(comgrace.nlitstr, 0);
}

// "\ab" stands in columns 121 to 123, so five padding blanks up to column 128 become part of the
// text. On the next line "cd" is followed by the closing backslash in column 3 and the blank in
// column 4. An ip of 0 keeps the string for the voice's first note.
TEST(LiteralTexLength, AStringRunsOnIntoTheNextLine) {
    test::ReaderHarness h;
    std::string input = std::string(120, ' ') + "\\ab\n" + "cd\\ c4 /\n";
    ASSERT_TRUE(test::placeReader(h, input, 121));
    comlast.texout = 1;
    commvl.ivx = 1;
    ASSERT_EQ(test::stopStatus([] { readLiteralTexItem(0); }), -1) << h.console();
    ASSERT_EQ(comgrace.nlitstr, 1);
    EXPECT_EQ(kept(1), "\\ab" + std::string(5, ' ') + "cd");
    EXPECT_EQ(comgrace.iplitstr(1), 1);
    EXPECT_EQ(all.iccol, 4);
}

TEST(LiteralTexCapacity, EightyThreeKeptStringsPerBlock) {
    test::ReaderHarness h;
    // Each string goes to a different note; for the same note they would be merged and the store
    // would never fill.
    for (int ip = 1; ip <= 83; ++ip) ASSERT_EQ(readStrings(h, "\\a\\ c4 /\n", 1, ip), -1) << ip;
    EXPECT_EQ(readStrings(h, "\\a\\ c4 /\n", 1, 84), 1);
    EXPECT_NE(h.console().find("littextq"), std::string::npos) << h.console();
    EXPECT_EQ(comgrace.nlitstr, 83);
}

// The end of input is no error stop: the status stays -1 and endinput tells the caller. The
// unfinished string must leave neither a text nor a mark behind.
TEST(LiteralTexEndOfInput, InsideAStringStoresNothing) {
    test::ReaderHarness h;
    ASSERT_EQ(readStrings(h, "\\abc", 1), -1);
    EXPECT_TRUE(comget.endinput);
    EXPECT_EQ(comgrace.nlitstr, 0);
    EXPECT_EQ(all.marknote(1, 3), 0);
}

}  // namespace
}  // namespace zvk
