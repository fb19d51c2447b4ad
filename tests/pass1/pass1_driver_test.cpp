// The first pass from the header to the end of the input.
#include "pass1/pass1_driver.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/records/constant_tables.hpp"
#include "common/records/inbuff.hpp"
#include "common/records/pass1_state.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// A one-staff header in 4/4 (or the meter and pickup given), one page and
// one system.
std::string header(const std::string& meter = "4 4 4 4", const std::string& pickup = "0") {
    // Pickup is in quarters. The ninth and tenth values are the page and system counts, so
    // LaterRunNeedsAPageCount spells out its own header to put a 0 in the ninth.
    return "1 1 " + meter + " " + pickup + " 0 1 1 20 0\nPiano\nt\n./\n";
}

// A status of -1 means the pass returned without stopping; the refusals below stop with 1.
struct PassRun {
    int status = -1;
    int nsysout = 0;
};

// The pass clears isfirst through the reference, so calling this again with the same variable
// makes a later run.
PassRun runPass(bool& isfirst, bool isoptim = false) {
    PassRun r;
    SystemTable nbarpsys;
    nbarpsys(1) = 0;
    r.status = test::stopStatus([&] {
        bool optim = isoptim;
        // The table is local and a later run lays out the counts it is handed, so the bars counted
        // by the previous run are put into one system here.
        if (!isfirst) nbarpsys(1) = c1omnotes.ibarcnt;
        zvka("song", 4, isfirst, r.nsysout, nbarpsys, optim);
    });
    return r;
}

// The final r has no digit and takes over the whole-note length of c0, which makes it bar 4.
TEST(FirstPass, CountsAndShowsEveryBar) {
    test::Harness h;
    h.load(header() + "c4 d e f | g a b c /\nc0 | r /\n");
    bool isfirst = true;
    const PassRun r = runPass(isfirst);
    ASSERT_EQ(r.status, -1) << h.console();
    EXPECT_FALSE(isfirst);
    EXPECT_EQ(r.nsysout, 1);
    EXPECT_EQ(c1omnotes.ibarcnt, 4);
    EXPECT_EQ(c1omnotes.segfirst1(1), 1);
    // The input position is back before the first line, so that another pass can read the same
    // music again.
    EXPECT_EQ(inbuff.inextln, 1);
    EXPECT_EQ(inbuff.ibufpos, 0);
    const std::string console = h.console();
    // Searching backwards from position 0 can only match at the start, so nothing may be printed
    // before this text.
    EXPECT_EQ(console.rfind("\n Starting first ZVK pass\n", 0), 0u) << console;
    EXPECT_NE(console.find("\n  Bar 1  Bar 2  Bar 3  Bar 4\n Done with first pass\n\n"), std::string::npos) << console;
    EXPECT_NE(h.log().find(" Starting first ZVK pass\n\n  Bar 1  Bar 2  Bar 3  Bar 4\n Done with first pass\n\n"),
              std::string::npos)
        << h.log();
    EXPECT_EQ(h.errorRecord(), "     0\n");
}

// The pickup of 1.5 quarters is 1.5 x 16 = 24 units, filled by three eighths of 8. The number
// shown is the bar count less ibaroff1: 1 - 1 = 0, then 2 - 1 = 1.
TEST(FirstPass, PickupBarIsShownAsBarZero) {
    test::Harness h;
    h.load(header("3 4 3 4", "1.5") + "c8 d e | f4 g a /\n");
    bool isfirst = true;
    ASSERT_EQ(runPass(isfirst).status, -1) << h.console();
    EXPECT_EQ(a1ll.lenpick, 24);
    EXPECT_EQ(a1ll.lenbarful, 48);
    EXPECT_EQ(c1omnotes.ibaroff1, 1);
    EXPECT_NE(h.console().find("\n  Bar 0  Bar 1\n"), std::string::npos) << h.console();
}

// Two halves of 32 units make 64, the same length as 4/4.
TEST(FirstPass, HalfNoteMeterGivesThePlainBarLength) {
    test::Harness h;
    h.load(header("2 2 2 2") + "c2 d /\n");
    bool isfirst = true;
    ASSERT_EQ(runPass(isfirst).status, -1) << h.console();
    EXPECT_EQ(a1ll.lenbarful, 64);
    EXPECT_EQ(c1omnotes.ibarcnt, 1);
}

// The first block ends with the 16-unit pickup. Were that length kept for the next block, its four
// quarters would count as four bars instead of one.
TEST(FirstPass, BarsAfterABlockHoldingOnlyThePickupHaveTheFullLength) {
    test::Harness h;
    h.load(header("4 4 4 4", "1") + "c4 /\nd4 e f g /\n");
    bool isfirst = true;
    ASSERT_EQ(runPass(isfirst).status, -1) << h.console();
    EXPECT_EQ(c1omnotes.ibarcnt, 2);
    EXPECT_EQ(a1ll.lenbar, 64);
    EXPECT_NE(h.console().find("\n  Bar 0  Bar 1\n"), std::string::npos) << h.console();
}

// The rest adds one to the count but eight to the numbering, so the offset falls by 7. The sixth
// counted bar is then shown as 6 + 7 = 13.
TEST(FirstPass, MultibarRestCountsOneBarAndNumbersMany) {
    test::Harness h;
    h.load(header() + "c0 c c c rm8 /\nc0 /\n");
    bool isfirst = true;
    ASSERT_EQ(runPass(isfirst).status, -1) << h.console();
    EXPECT_EQ(c1omnotes.ibarcnt, 6);
    EXPECT_EQ(c1omnotes.ibaroff1, -7);
    EXPECT_NE(h.console().find("  Bar 4\n Multibar rest, bars   5-  12\n  Bar 13\n"), std::string::npos) << h.console();
    EXPECT_NE(h.log().find("  Bar 4\n Multibar rest, bars   5-  12\n  Bar 13\n"), std::string::npos);
}

TEST(FirstPass, EveryRunReadsTheInputAlike) {
    // The first note has no duration digit: in every run it is a whole note.
    test::Harness h;
    h.load(header() + "c d e f /\ng4 a b c /\n");
    bool isfirst = true;
    ASSERT_EQ(runPass(isfirst).status, -1) << h.console();
    ASSERT_EQ(c1omnotes.ibarcnt, 5);
    // The digit of g4 is still stored when the first run ends. If the second run began with it, c
    // d e f would be read as quarters and the total would be 2 bars, not 5.
    ASSERT_EQ(c1omnotes.idurcode1, 4);
    ASSERT_EQ(runPass(isfirst).status, -1) << h.console();
    EXPECT_EQ(c1omnotes.ibarcnt, 5);
}

TEST(FirstPass, OptimisingRunWritesNoProgress) {
    test::Harness h;
    h.load(header() + "c0 /\n");
    bool isfirst = true;
    ASSERT_EQ(runPass(isfirst, true).status, -1) << h.console();
    EXPECT_EQ(h.console().find("Starting first ZVK pass"), std::string::npos);
    EXPECT_EQ(h.console().find("Bar"), std::string::npos);
    EXPECT_EQ(h.console().find("Done with first pass"), std::string::npos);
}

// isfirst is false from the start, and the header asks for automatic paging with a page count of
// 0, which only a first run accepts.
TEST(FirstPass, LaterRunNeedsAPageCount) {
    test::Harness h;
    h.load("1 1 4 4 4 4 0 0 0 1 20 0\nPiano\nt\n./\nc0 /\n");
    bool isfirst = false;
    EXPECT_EQ(runPass(isfirst).status, 1);
    EXPECT_NE(h.console().find(" Sorry, must have npages>0 for optimization.\n"), std::string::npos);
}

TEST(FirstPass, NoMusicIsRefusedAndNothingIsAppended) {
    test::Harness h;
    h.load(header());
    // The length is taken before the run, to show that a refused input leaves the last buffered
    // line as it was.
    const int length = inbuff.lenline(inbuff.nbuflines);
    bool isfirst = true;
    EXPECT_EQ(runPass(isfirst).status, 1);
    EXPECT_NE(h.console().find(" There is no music after the header in the input file\n"), std::string::npos);
    EXPECT_EQ(inbuff.lenline(inbuff.nbuflines), length);
}

}  // namespace
}  // namespace zvk
