// Scanning a whole block in one call: the symbols of every staff up to the
// block's end, and the end of the input.
#include <gtest/gtest.h>

#include "common/records/pass1_state.hpp"
#include "pass1/scan_block.hpp"
#include "pass1/scan_fixture.hpp"
#include "pass1/scanner.hpp"

namespace zvk {
namespace {

TEST(BlockScanInOneCall, ReadsEveryStaffUpToTheBlockEnd) {
    test::MusicScan scan("c4 . d e4 f /\nc2 g2 /\nc1 d e f g f e d /\nc0 /\n", {.nv1 = 2});
    startInputBlock();
    bool isinblock = true;
    EXPECT_EQ(test::stopStatus([&] { g1etblock(isinblock, scan.lfigon, scan.isoptim); }), -1) << scan.h.console();
    EXPECT_FALSE(isinblock);
    EXPECT_FALSE(c1omget.inputend1);
    EXPECT_EQ(a1ll.nnotes1(1), 4);
    EXPECT_EQ(a1ll.nnotes1(2), 2);
    // The "." standing alone lengthens the c to 24 64ths and gives the d a third of that.
    EXPECT_EQ(a1ll.ndur1(1, 1), 24);
    EXPECT_EQ(a1ll.ndur1(1, 2), 8);
    EXPECT_EQ(a1ll.itimeblk(1), 64);
    EXPECT_EQ(a1ll.itimeblk(2), 64);
    EXPECT_EQ(a1ll.iv1, 2);
}

TEST(BlockScanInOneCall, StopsAtTheEndOfTheInput) {
    test::MusicScan scan("c0 /\nc0 /\n", {.nv1 = 2});
    startInputBlock();
    bool isinblock = true;
    EXPECT_EQ(test::stopStatus([&] { g1etblock(isinblock, scan.lfigon, scan.isoptim); }), -1);
    EXPECT_FALSE(isinblock);
    EXPECT_FALSE(c1omget.inputend1);
    a1ll.firstblk = false;
    startInputBlock();
    isinblock = true;
    EXPECT_EQ(test::stopStatus([&] { g1etblock(isinblock, scan.lfigon, scan.isoptim); }), -1);
    EXPECT_TRUE(c1omget.inputend1);
    EXPECT_TRUE(isinblock);
    EXPECT_EQ(a1ll.nnotes1(1), 0);
}

}  // namespace
}  // namespace zvk
