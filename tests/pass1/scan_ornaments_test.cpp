// Ornaments, breath marks, caesuras, the segno and repeated ornaments as the
// first pass's scanner checks them.
#include <gtest/gtest.h>

#include "common/records/pass1_state.hpp"
#include "pass1/attachment_cases.hpp"

namespace zvk {
namespace {

using test::AttachmentCase;

// Runs ornament symbols through the scanner, first as tables of accepted and refused strings and
// then as tests of the state that outlives a symbol. The tables hand each AttachmentCase to a
// shared helper, while the later tests drive a MusicScan themselves and read the segno and repeat
// flags from global records. Those flags span more than one symbol, so the order of calls matters:
// the segno flag is cleared when the next block is read, the repeat flag by "o:" or at the end of
// its block.
class OrnamentsAccepted : public ::testing::TestWithParam<AttachmentCase> {};
TEST_P(OrnamentsAccepted, PassTheScan) { test::expectAccepted(GetParam()); }

// Holds the outer limits that still pass: -32 and 31 for an ornament's vertical shift, -31 and 31
// for a breath mark, and 12.7 either way for its horizontal offset. "og2:" passes because a height
// comes before the colon.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrnamentsAccepted,
    ::testing::Values(
        AttachmentCase{"everyLetter", "c4 o( os ot om ox o+ oT ou op of o. o_ o) oe? o> o^ ob oc d e f /"},
        AttachmentCase{"letterOptions", "c4 og ofd oes? oTt2.5 of+2 d ofd-1 oen e f /"},
        AttachmentCase{"shifts", "c4 ot+4-0.5 o>+2-1.4 ou-32 ou+31 d e f /"},
        AttachmentCase{"segnoHeight", "c4 og-3 d e f /"},
        AttachmentCase{"breathOffsets", "c4 ob-1+.5 oc+31-12.7 d ob-31+12.7 e f /"},
        AttachmentCase{"trillWithShift", "c4 oT2+3-1 d oTt+2 e f /"},
        AttachmentCase{"repeatOnAndOff", "c4 ot: d e o: f /"},
        AttachmentCase{"repeatAfterFermataAndSegnoHeight", "c4 of: d o: og2: e o: f /"}),
    test::caseName);

// A suite of its own, since these cases must stop the scan and carry a message and a column.
class OrnamentErrors : public ::testing::TestWithParam<AttachmentCase> {};
TEST_P(OrnamentErrors, AreReportedAtTheirColumn) { test::expectRefused(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Cases, OrnamentErrors,
    ::testing::Values(
        AttachmentCase{"beforeTheFirstNote", "ot c0 /", "\"o\" must be in same input block, after affected note", 1},
        AttachmentCase{"unknownLetter", "c4 oy d e f /", "Illegal ornament", 5},
        AttachmentCase{"repeatOffNotBlank", "c4 o:x d e f /", "Expected blank after \"o:\"", 6},
        AttachmentCase{"repeatOffWhenOff", "c4 o: d e f /", "Turned off repeated ornaments before they were on", 5},
        AttachmentCase{"repeatOnTwice", "c4 ot: d ot: e f /", "Turned on repeated ornaments but already on", 13},
        AttachmentCase{"repeatNotFollowedByBlank", "c4 ot:x d e f /", "\":\" must be followed by blank in \"o: \"", 7},
        AttachmentCase{"shiftAndRepeat", "c4 ot+3: d e f /", "Cannot shift AND repeat an ornament", 8},
        AttachmentCase{"twoSegnos", "c4 og d og e f /", "Sorry, only one \"segno\" per input block", 10},
        AttachmentCase{"segnoInVoice2", "c0 /\nc0 og /", "segno can only be in voice 1", 5, 2, 2},
        AttachmentCase{"segnoBadHeight", "c4 og1x d e f /", "Illegal character in segno ornament symbol", 7},
        AttachmentCase{"segnoColonWithoutHeight", "c4 og: d e f /", "Illegal character in segno ornament symbol", 6},
        AttachmentCase{"trillColonNotBlank", "c4 oT:x d e f /", "Expected blank after \":\"", 7},
        AttachmentCase{"trillJunk", "c4 oTx d e f /", "Illegal character in ornament symbol", 6},
        AttachmentCase{"fermataOption", "c4 ofx d e f /", "Illegal character after \"f\" in fermata ornament symbol", 6},
        AttachmentCase{"editorialLetter", "c4 oex d e f /", "Illegal character after \"e\" in edit. accid. symbol", 6},
        AttachmentCase{"endCharacter", "c4 otx d e f /", "Illegal character in ornament symbol", 6},
        AttachmentCase{"noIntegerAfterSign", "c4 ot+x d e f /", "There should be an integer here", 7},
        AttachmentCase{"noNumberAfterSecondSign", "c4 ot+4-x d e f /", "There should be a number here", 9},
        AttachmentCase{"shiftAboveField", "c4 ot+32 d e f /", "Vertical ornament shift must be from -32 to 31", 8},
        AttachmentCase{"shiftBelowField", "c4 ot-32.5 d e f /", "Vertical ornament shift must be from -32 to 31", 10},
        AttachmentCase{"trillShiftAboveField", "c4 oTt+40 d e f /", "Vertical ornament shift must be from -32 to 31", 9},
        AttachmentCase{"breathVerticalAboveField", "c4 ob+32 d e f /",
                       "Vertical offset of breath mark or caesura must be from -31 to 31", 8},
        AttachmentCase{"caesuraVerticalOnNoneCode", "c4 oc-31.6 d e f /",
                       "Vertical offset of breath mark or caesura must be from -31 to 31", 10},
        AttachmentCase{"breathHorizontalBelowField", "c4 oc+1-12.8 d e f /",
                       "Horizontal offset of breath mark or caesura must be from -12.7 to 12.7", 12},
        AttachmentCase{"breathTakesNoRepeat", "c4 ob: d e f /", "Illegal character in ornament symbol", 6}),
    test::caseName);

TEST(OrnamentScan, SegnoIsKeptForTheBlockAndClearedAtTheNext) {
    test::MusicScan scan("c4 og d e f /\nc0 /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    // The flag is still set after the block has ended, so code that runs between blocks can read
    // it.
    EXPECT_TRUE(c1omget.segnoblk);
    ASSERT_EQ(scan.nextBlock(), -1) << scan.h.console();
    EXPECT_FALSE(c1omget.segnoblk);
}

TEST(OrnamentScan, RepeatSwitchFollowsOnAndOff) {
    test::MusicScan scan("c4 ot: d e f o: /");
    // A known start: a flag left on would make "ot:" fail as already on and would make sawOn prove
    // nothing.
    comkeys.ornrept1 = false;
    bool sawOn = false;
    ASSERT_EQ(test::stopStatus([&] {
                  startInputBlock();
                  // The block is stepped symbol by symbol because the flag is on only between
                  // "ot:" and "o:"; after a complete block it would be off again and the change
                  // would go unseen.
                  while (scan.isinblock) {
                      g1etnote(scan.isinblock, scan.lfigon, scan.isoptim);
                      // Collects the flag after each symbol, so one sighting is enough and a later
                      // "off" does not erase it.
                      sawOn = sawOn || comkeys.ornrept1;
                  }
              }),
              -1)
        << scan.h.console();
    EXPECT_TRUE(sawOn);
    EXPECT_FALSE(comkeys.ornrept1);
    // Switching off with "o:" before the "/" avoids the warning that the next test expects.
    EXPECT_EQ(scan.h.console().find("WARNING"), std::string::npos);
}

TEST(OrnamentScan, RepeatLeftOnWarnsAtTheBlockEndAndGoesOn) {
    test::MusicScan scan("c4 ot: d e f /\nc0 /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    // The end of the block switches the repeat off, so it does not carry into the next block.
    EXPECT_FALSE(comkeys.ornrept1);
    // The four quarters have filled bar 1, so the report names bar 2, and column 14 is the "/"
    // that ends the block. It is headed "ERROR" and goes into the error record, yet the scan
    // returns -1.
    EXPECT_NE(scan.h.console().find("ERROR in line 1, bar 2 WARNING: Block ended with repeated ornament still on\n"),
              std::string::npos)
        << scan.h.console();
    EXPECT_NE(scan.h.console().find(test::markerAt(14)), std::string::npos);
    EXPECT_EQ(scan.h.errorRecord(), "     1\n");
    // A further block must still be readable after the warning.
    EXPECT_EQ(scan.nextBlock(), -1) << scan.h.console();
}

}  // namespace
}  // namespace zvk
