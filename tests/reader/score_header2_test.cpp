// The second pass's reading of the score header.
#include <gtest/gtest.h>

#include <string>

#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/score_layout.hpp"
#include "common/records/scratch_units.hpp"
#include "common/text.hpp"
#include "driver/line_buffer.hpp"
#include "reader/score_header2.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// The values that getset returns through arguments and that the pass-2
// driver keeps in variables of its own.
struct Kept {
    // The -99 values occur in no header used here, so a value that getset fails to set shows up in
    // the comparison.
    int ninsthdr = -99;
    float xpickup = -99.0f;
    int npagehdr = -99;
    int nsyshdr = -99;
    bool ishdrtex = false;
    std::string outpathq;
    int lenoutpath = -99;
};

// Loads the input and reads its header as the second pass does.
Kept readHeader(test::Harness& h, const std::string& text) {
    h.load(text);
    test::rewindBuffer();
    comget.endinput = false;
    Kept k;
    // Some arguments are the global records themselves and the rest are fields of k, so a test has
    // to look in both places for the result.
    getset(all.nstaves, k.ninsthdr, all.metnum, all.metden, all.metnump, all.metdenp, k.xpickup,
           k.npagehdr, k.nsyshdr, all.msizept, comtop.sysindent, k.ishdrtex, comtop.instnamq,
           comclefq.clefsymq, all.sepstaff, k.outpathq, k.lenoutpath, comtop.keyhdr);
    return k;
}

// The next stored line, trimmed: what follows the header.
std::string nextLine() {
    // getbuf goes on from where getset stopped, so this shows whether the header took exactly its
    // own lines.
    Line line;
    if (!getbuf(line)) return "<end>";
    return line.str().substr(0, static_cast<std::size_t>(lenstr(line.str())));
}

std::string seps(int n) {
    std::string s;
    for (int k = 1; k <= n; ++k) s += all.sepstaff(k);
    return s;
}

std::string clefs(int n) {
    std::string s;
    for (int k = 1; k <= n; ++k) s += comclefq.clefsymq(k);
    return s;
}

// After the TeX block between the "---" lines come 3 staves and -2, meaning two instruments whose
// stave counts, 1 and 2, follow. Ten more numbers run from the meter to the indent .05, and the
// text after the last one is dropped. Comments and blank lines may split the numbers, but inside
// the TeX block they are content.
const char* const kFullHeader =
    "% a comment first\n"
    "--- the rest of this line is ignored\n"
    "\\def\\a{x}   \n"
    "% TeX, not a comment\n"
    "\n"
    "---\n"
    "3 -2\n"
    "% between numbers\n"
    "1\n"
    "\n"
    "2 3 4 3 4\n"
    "1.5 -2.5 1 4 20 .05 anything\n"
    "% before the first name\n"
    "Violin\n"
    "\n"
    "% before the clef line\n"
    "tbf and the rest\n"
    "% before the directory\n"
    "./out/ rest\n"
    "c4 d e f /\n";

TEST(Getset, ReadsAFullHeader) {
    test::Harness h;
    // The header's TeX file is a global, so it is closed at both ends of the test to keep its
    // records from passing between tests.
    headerTexFile.close();
    const Kept k = readHeader(h, kFullHeader);
    EXPECT_EQ(all.nstaves, 3);
    EXPECT_EQ(k.ninsthdr, 2);
    EXPECT_EQ(comnvi.nstinst(1), 1);
    EXPECT_EQ(comnvi.nstinst(2), 2);
    EXPECT_EQ(comnvi.nstcur(1), 1);
    EXPECT_EQ(comnvi.nstcur(2), 2);
    EXPECT_EQ(comnvi.instorig(1), 1);
    EXPECT_EQ(comnvi.instorig(2), 2);
    EXPECT_EQ(all.metnum, 3);
    EXPECT_EQ(all.metden, 4);
    EXPECT_EQ(all.metnump, 3);
    EXPECT_EQ(all.metdenp, 4);
    EXPECT_EQ(k.xpickup, 1.5f);       // not rounded
    EXPECT_EQ(comtop.keyhdr, -3);     // halves away from zero
    EXPECT_EQ(k.npagehdr, 1);
    EXPECT_EQ(k.nsyshdr, 4);
    EXPECT_EQ(all.msizept, 20);
    EXPECT_EQ(comtop.sysindent, 0.05f);  // not rounded
    EXPECT_EQ(comtop.instnamq(1), padTo("Violin", 79));
    // Blank lines are skipped among the numbers, but here a blank line is itself the name of the
    // second instrument.
    EXPECT_EQ(comtop.instnamq(2), std::string(79, ' '));  // an empty name line
    EXPECT_EQ(clefs(3), "tbf");
    // A stave followed by another of the same instrument gets "|", and the last stave of an
    // instrument gets "&". With 1 and 2 staves that makes "&", then "|&".
    EXPECT_EQ(seps(3), "&|&");
    EXPECT_EQ(k.outpathq, padTo("./out/ rest", 40));
    // The length stops at the first blank, so "./out/" gives 6, while the string keeps the whole
    // line.
    EXPECT_EQ(k.lenoutpath, 6);
    EXPECT_EQ(nextLine(), "c4 d e f /");
    EXPECT_EQ(h.console(), "");
    headerTexFile.close();
}

TEST(Getset, CopiesTheTexBlockWholeAndInOrder) {
    test::Harness h;
    const Kept k = readHeader(h, kFullHeader);
    EXPECT_TRUE(k.ishdrtex);
    ASSERT_TRUE(headerTexFile.isOpen());
    const auto& records = headerTexFile.records();
    // The two "---" lines only mark the block and are not copied.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], padTo("\\def\\a{x}", 128));  // trailing blanks included
    EXPECT_EQ(records[1], padTo("% TeX, not a comment", 128));
    EXPECT_EQ(records[2], std::string(128, ' '));
    headerTexFile.close();
}

TEST(Getset, EveryCallHoldsTheBlockOnce) {
    test::Harness h;
    readHeader(h, kFullHeader);
    test::rewindBuffer();
    readHeader(h, kFullHeader);
    // Appending instead of starting afresh would give 6 records.
    EXPECT_EQ(headerTexFile.records().size(), 3u);
    // A header without a block leaves nothing from an earlier call.
    const Kept k = readHeader(h, "1 1 4 4 4 4 0 0 1 1 16 0\n\nt\n./\nc4 /\n");
    EXPECT_FALSE(k.ishdrtex);
    EXPECT_FALSE(headerTexFile.isOpen());
    EXPECT_TRUE(headerTexFile.records().empty());
}

// A positive instrument count gives every instrument one stave and the first one the surplus: "3
// 2" makes 3 - 2 + 1 = 2 and 1. A negative count means that the stave counts are listed after it,
// as in "4 -3 1 2 1".
TEST(Getset, InstrumentStavesAndSeparators) {
    struct Case { const char* numbers; int nstaves; const char* sep; int counts[4]; };
    const Case cases[] = {
        {"3 2", 3, "|&&", {2, 1, 0, 0}},
        {"3 -2 1 2", 3, "&|&", {1, 2, 0, 0}},
        {"1 1", 1, "&", {1, 0, 0, 0}},
        {"4 4", 4, "&&&&", {1, 1, 1, 1}},
        {"4 -1 4", 4, "|||&", {4, 0, 0, 0}},
        {"4 -3 1 2 1", 4, "&|&&", {1, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numbers);
        test::Harness h;
        std::string text = std::string(c.numbers) + "\n4 4 4 4 0 0 1 1 20 0\n";
        int ninst = 0;
        // The unused places in counts are 0, so the number of instruments is the number of
        // positive entries.
        for (int i = 0; i < 4; ++i) ninst += c.counts[i] > 0 ? 1 : 0;
        for (int i = 1; i <= ninst; ++i) text += "Name " + std::to_string(i) + "\n";
        // The clef line is longer than some cases need; only one letter per stave may be taken
        // from it.
        text += "tbas\n./\n";
        const Kept k = readHeader(h, text);
        EXPECT_EQ(all.nstaves, c.nstaves);
        EXPECT_EQ(k.ninsthdr, ninst);
        for (int i = 1; i <= ninst; ++i) {
            EXPECT_EQ(comnvi.nstinst(i), c.counts[i - 1]);
            EXPECT_EQ(comnvi.nstcur(i), c.counts[i - 1]);
            EXPECT_EQ(comnvi.instorig(i), i);
            EXPECT_EQ(comtop.instnamq(i), padTo("Name " + std::to_string(i), 79));
        }
        EXPECT_EQ(seps(c.nstaves), c.sep);
        EXPECT_EQ(clefs(c.nstaves), std::string("tbas").substr(0, static_cast<std::size_t>(c.nstaves)));
    }
}

// The usual widths of 79 for names and 40 for the directory are minimums to pad to, not limits.
// The name here has 104 characters and the directory 46, and neither may be cut or spill into the
// next line.
TEST(Getset, LongNamesAndDirectoriesAreKeptWhole) {
    test::Harness h;
    const std::string longName = "Long name " + std::string(90, 'n') + " end";
    const std::string longDir = std::string(45, 'd') + "/";
    const Kept k = readHeader(h, "1 1 4 4 4 4 0 0 1 1 16 0\n" + longName + "\nt\n" + longDir + "\nc4 /\n");
    EXPECT_EQ(comtop.instnamq(1), longName);
    EXPECT_EQ(k.lenoutpath, 46);
    EXPECT_EQ(k.outpathq, longDir);
    EXPECT_EQ(nextLine(), "c4 /");
}

// The length counts up to the first blank or the end of the line, whether the path ends in a
// slash, a backslash or a colon.
TEST(Getset, DirectoryLengths) {
    struct Case { const char* line; int len; };
    const Case cases[] = {{"./", 2}, {"./ comment", 2}, {"C:", 2}, {"/tmp/scores/", 12},
                          {"a\\b\\", 4}};
    for (const Case& c : cases) {
        test::Harness h;
        const Kept k = readHeader(h, std::string("1 1 4 4 4 4 0 0 1 1 16 0\n\nt\n") + c.line + "\n");
        EXPECT_EQ(k.lenoutpath, c.len) << c.line;
        EXPECT_EQ(k.outpathq, padTo(c.line, 40)) << c.line;
    }
}

TEST(Getset, AHeaderCutShortEndsTheRun) {
    test::Harness h;
    h.load("1 1 4 4 4 4 0 0 1 1 16 0\nName\nt\n");
    test::rewindBuffer();
    Kept k;
    // getset is called directly here because the missing directory line makes it end the run, and
    // stopStatus turns that into a status the test can check.
    const int status = test::stopStatus([&] {
        getset(all.nstaves, k.ninsthdr, all.metnum, all.metden, all.metnump, all.metdenp, k.xpickup,
               k.npagehdr, k.nsyshdr, all.msizept, comtop.sysindent, k.ishdrtex, comtop.instnamq,
               comclefq.clefsymq, all.sepstaff, k.outpathq, k.lenoutpath, comtop.keyhdr);
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(h.console(), " The input ended before the header was complete\n");
}

}  // namespace
}  // namespace zvk
