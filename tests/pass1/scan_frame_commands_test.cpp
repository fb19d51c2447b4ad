// Meter, clef, repeat, volta and key commands in the first pass's scanner.
#include "pass1/scan_frame_commands.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/records/constant_tables.hpp"
#include "common/records/pass1_frame.hpp"
#include "common/records/pass1_state.hpp"
#include "pass1/scan_fixture.hpp"

namespace zvk {
namespace {

// Scans block after block, as the first pass does between blocks, until the
// input is used up or the run stops; the exit status, or -1.
int scanAll(test::MusicScan& scan) {
    // A status of -1 means the run goes on and any other value is the exit status of a stop, so
    // the loop leaves on whichever comes first, a stop or the end of the input.
    int status = scan.block();
    while (status == -1 && !c1omget.inputend1) {
        // The step between blocks can refuse input too, for example an "Rz" left pending from the
        // block before, so it runs under stopStatus and its status is tested before another block
        // is read.
        status = test::stopStatus([] { endFrameCommandsBlock(); });
        if (status != -1) break;
        status = scan.nextBlock();
    }
    return status;
}

// The report line and the marker of an error report on the console.
std::string report(int line, int bar, const std::string& shown, int col) {
    // The marker is preceded by col blanks. The echoed input line starts with one blank of its
    // own, so the "v" lands above input column col, counted from 1.
    return "\n ERROR in line " + std::to_string(line) + ", bar " + std::to_string(bar) + " " + shown + "\n" +
           std::string(static_cast<std::size_t>(col), ' ') + "v\n";
}

// An aggregate filled by position in kRefused, so the order of the fields matters there. A case
// that leaves out the last field gets an empty string, and the test then skips that check.
struct RefusedCase {
    const char* name;
    std::string music;
    test::ScanSetup setup;
    int line, bar, col;
    std::string shown;  // the message as the report shows it
    std::string after = "";  // a console line that follows the report
};

// Sixteen sixteenths fill one 4/4 bar, with the given text before each note but the first. With
// "Cb" the k-th clef starts in column 4 + 5(k - 1), so the tenth, the first above the limit of 9,
// is the one in column 49.
std::string sixteenths(const std::string& between) {
    std::string s = "c1";
    for (int k = 2; k <= 16; ++k) s += " " + between + " c";
    return s + " /";
}

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class FrameRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(FrameRefused, StopsWithTheReport) {
    const RefusedCase& c = GetParam();
    test::MusicScan scan(c.music, c.setup);
    EXPECT_EQ(scanAll(scan), 1) << scan.h.console();
    const std::string console = scan.h.console();
    // A search, not a comparison, because the console also holds other text around the report,
    // such as the voice number line that some cases check separately.
    EXPECT_NE(console.find(report(c.line, c.bar, c.shown, c.col)), std::string::npos) << console;
    if (!c.after.empty()) {
        EXPECT_NE(console.find(c.after), std::string::npos) << console;
    }
    EXPECT_EQ(scan.h.errorRecord(), std::string(6 - std::to_string(c.line).size(), ' ') + std::to_string(c.line) + "\n");
}

const std::vector<RefusedCase> kRefused = {
    {"MeterInVoiceTwo", "c0 /\nm3434 c2. /", {.nv1 = 2}, 2, 1, 1,
     "Meter change only OK in voice 1, at start of block", "\n voice number is 2\n"},
    {"MeterAfterANote", "c4 m3434 d e f /", {}, 1, 1, 4, "Meter change only OK in voice 1, at start of block",
     "\n voice number is 1\n"},
    {"MeterNumeratorZero", "c0 /\nm0434 c2. /", {}, 2, 2, 2, "Digit 0 not allowed here"},
    {"MeterNumeratorNegative", "c0 /\nm-434 c2. /", {}, 2, 2, 3, "The meter's numerator must be at least 1"},
    {"MeterFirstBlockNewLength", "m3434 c2. /", {}, 1, 1, 1,
     "Meter change in the first input block must not change the bar length"},
    {"MeterFirstBlockPickup", "m4444 c4 | c0 /", {.lenpick = 16}, 1, 0, 1,
     "Meter change not allowed in the first input block of a piece with a pickup"},
    {"ClefCharacter", "c4 Cx d e f /", {}, 1, 1, 5, "Must have t,s,m,a,n,r,b,f or 1-7 after C"},
    {"ClefAtBlockEnd", "c0 Cb /", {}, 1, 2, 7, "May not enter clef at end of input block"},
    {"ClefEntriesOfAStaff", sixteenths("Cb"), {}, 1, 1, 49,
     "Too many clef changes on this staff in one input block (at most 9)"},
    {"RepeatCharacter", "Rx c0 /", {}, 1, 1, 2, "Illegal character after \"R\" (repeat/double bar)"},
    {"RepeatInVoiceTwo", "c0 /\nRl c0 /", {.nv1 = 2}, 2, 1, 1, "Repeats can only go in voice 1"},
    {"RepeatInSecondLine", "c0 //\nRl c0 /", {}, 2, 1, 1, "Repeats can only go in voice 1"},
    {"VoltaOnStaffTwo", "c0 /\nV1 c0 /", {.nv1 = 2}, 2, 1, 1, "Voltas are only allowed in voice #1"},
    {"SeventhVoltaText", "V1 c4 Vb2 d V3 e V4 f | V5 c V6 d V7x e f /", {}, 1, 2, 36,
     "Too many volta texts in one input block (at most 6)"},
    {"KeyWithoutSign", "K2 c0 /", {}, 1, 1, 2, "\"K\" (transpose or key change) must be followed by \"+,-\""},
    {"KeyFirstNumberEnd", "K+0 c0 /", {}, 1, 1, 4, "1st number after \"K\" must be followed by \"+,-\""},
    {"SecondKeyChange", "K+0+2 c4 K+0+1 d e f /", {}, 1, 1, 15, "Only one key change allowed per input block"},
    {"LateTransposition", "c0 /\nK-2+1 c0 /", {}, 2, 2, 6, "Transposition must be at top of first input block"},
    {"RzBeforeABlockWithoutMovement", "c0 Rz /\nc0 /", {}, 1, 2, 5,
     "\"Rz\" at the end of an input block needs a movement break in the next block"},
    {"RzBeforeARepeatLetterL", "c0 Rzl /\nc0 /", {}, 1, 2, 5,
     "\"Rz\" at the end of an input block needs a movement break in the next block"},
    {"RzOnTheLineBeforeTheSlash", "c0 Rd Rlz\n% a comment\n\n/\nc0 /", {}, 1, 2, 9,
     "\"Rz\" at the end of an input block needs a movement break in the next block"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FrameRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameCommands, KeyTableIsFullAfterSeventeenChanges) {
    std::string music;
    for (int k = 1; k <= 18; ++k) music += "K+0+" + std::to_string(k % 8) + " c0 /\n";
    test::MusicScan scan(music);
    EXPECT_EQ(scanAll(scan), 1);
    EXPECT_EQ(comkeys.nkeys1, 18);
    EXPECT_NE(scan.h.console().find(report(18, 18, "Too many key changes (at most 17)", 1)), std::string::npos)
        << scan.h.console();
}

TEST(FrameCommands, MeterChangeSetsTheBarLengthOfTheBlock) {
    struct MeterCase {
        std::string meter, notes;
        int lenbar;
    };
    // Bar lengths are in units of which a whole note has 64, and the first pair of the command
    // sets them: "m12/8/12/8" gives 12 * 64 / 8 = 96, and "mo4o4" gives 16, a single quarter.
    const std::vector<MeterCase> cases = {
        {"m3434", "c4 d e", 48},           {"m3/4/3/4", "c4 d e", 48},  {"m68o8", "c8 d e f g a", 48},
        {"m12/8/12/8", "c4d d4d e4d f4d", 96},  {"m2424", "c4 d", 32},      {"m2222", "c0", 64},
        {"mo4o4", "c4", 16},
    };
    for (const MeterCase& c : cases) {
        // The meter goes into the second block because the first block refuses one that changes
        // the bar length. The notes fill exactly one bar of the new length, hence the count of one
        // bar below.
        test::MusicScan scan("c0 /\n" + c.meter + " " + c.notes + " /");
        ASSERT_EQ(scan.block(), -1);
        ASSERT_EQ(scan.nextBlock(), -1) << c.meter << scan.h.console();
        EXPECT_EQ(a1ll.lenbar, c.lenbar) << c.meter;
        EXPECT_TRUE(a1ll.mtrchgblk) << c.meter;
        EXPECT_EQ(a1ll.mtrnread, 0) << c.meter;
        EXPECT_EQ(a1ll.nbarblk, 1) << c.meter;
    }
}

TEST(FrameCommands, MeterChangeInTheFirstBlockMayReprintTheMeter) {
    // The first pair, 4/4, keeps the bar at 64, which is what makes the command legal in the first
    // block. The block still counts as one with a meter change.
    test::MusicScan scan("m4422 c4 d e f | c0 /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(a1ll.lenbar, 64);
    EXPECT_TRUE(a1ll.mtrchgblk);
    EXPECT_EQ(a1ll.nbarblk, 2);
}

TEST(FrameCommands, ClefChangesAndRepeatsThatPass) {
    test::MusicScan scan("Rl C0 c4 Cb d Ct e f Rlr | Rz c0 Rd /\nCt c0 | c0 //\nc2 Cs c | c0 /", {.nv1 = 2});
    // Staff 1 has three clef commands. Staff 2 has one in each of its two lines, joined by "//",
    // and both count for the staff. Every clef here is followed by a note, so none is pending when
    // the block ends.
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_FALSE(c1omnotes.clefpend1);
    EXPECT_FALSE(c1omframe.rzthisblk);
    EXPECT_EQ(c1omframe.nclef1(1), 3);
    EXPECT_EQ(c1omframe.nclef1(2), 2);
    endFrameCommandsBlock();
    // The end of the block brings the count of staff 1 from 3 back to 1, not to 0.
    EXPECT_EQ(c1omframe.nclef1(1), 1);
}

TEST(FrameCommands, SecondVoltaWarnsAndGoesOn) {
    test::MusicScan scan("V1 c4 d e f | Vb2 c0 /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_TRUE(c1omget.voltablk);
    EXPECT_EQ(c1omframe.nvolta1, 2);
    // Compared as a whole, so the layout is fixed as well: the echoed line is 22 characters long
    // and padded to 78, and both markers stand at column 15, the "V" of the second volta.
    EXPECT_EQ(scan.h.console(),
              "\n *******WARNING********\n\n" + report(1, 2, "There is more than one volta in this input block.", 15) +
                  " V1 c4 d e f | Vb2 c0 /" + std::string(78 - 22, ' ') + "\n" + std::string(15, ' ') +
                  "^\n This may work in a score, but WILL NOT work in parts.\n"
                  " Safest to have only 1 volta per block, at the start of the block\n");
    // The log has the same text without the leading blank that console lines carry; the heading
    // with its two line ends is 24 characters long.
    EXPECT_EQ(scan.h.log().substr(0, 24), "\n*******WARNING********\n");
    EXPECT_NE(scan.h.log().find("^\nThis may work in a score, but WILL NOT work in parts.\n"
                                "Safest to have only 1 volta per block, at the start of the block\n"),
              std::string::npos)
        << scan.h.log();
    // A warning leaves the line number in the error record as well, although the scan goes on with
    // status -1.
    EXPECT_EQ(scan.h.errorRecord(), "     1\n");
}

TEST(FrameCommands, VoltaEndsAddNoText) {
    // Four volta commands but only two texts, "1" and "2b": "Vb" and "Vx" carry none and leave the
    // count alone.
    test::MusicScan scan("V1 c4 Vb d Vx e V2b f /");
    ASSERT_EQ(scan.block(), -1) << scan.h.console();
    EXPECT_EQ(c1omframe.nvolta1, 2);
    EXPECT_TRUE(c1omget.voltablk);
}

struct KeyCase {
    std::string music;
    int keysig1;  // header key
    // The values of ibarkey, keysig and keymidbar describe table entry 2 and are compared only
    // when nkeys1 is 2; in the other cases their zeros are fillers.
    int nkeys1, ibarkey, keysig, keymidbar, ikeyini, keytrans1;
};

TEST(FrameCommands, KeyChangesAndTranspositions) {
    // A first number of "+0" makes a key change, anything else a transposition, even "-0". A
    // transposition stores its second number as the initial key and the difference from the header
    // key in keytrans1, which later changes also receive: header 3 with "K-2+1" gives 1 - 3 = -2,
    // so the following "K+0+2" is filed as 2 - 2 = 0. Fractions are rounded, -2.95 to -3.
    const std::vector<KeyCase> cases = {
        {"c0 | K+0+2 c0 /", 0, 2, 1, 2, 0, 0, 0},
        {"c2 K+0+2 c | c0 /", 0, 2, 1, 2, 1, 0, 0},
        {"c0 | c2 K+0-3 c /", 1, 2, 2, -3, 1, 1, 0},
        {"K-2+1 c0 | K+0+2 c0 /", 3, 2, 1, 0, 0, 1, -2},
        {"K-0-1 c0 /", 2, 1, 0, 0, 0, -1, -3},
        {"K+3.6-2.95 c0 /", 0, 1, 0, 0, 0, -3, -3},
    };
    for (const KeyCase& c : cases) {
        test::MusicScan scan(c.music);
        // The header key is set in both places before the block is scanned, since the
        // transposition is worked out from it.
        comkeys.keysig1(1) = c.keysig1;
        comkeys.ikeyini = c.keysig1;
        ASSERT_EQ(scan.block(), -1) << c.music << scan.h.console();
        EXPECT_EQ(comkeys.nkeys1, c.nkeys1) << c.music;
        if (c.nkeys1 == 2) {
            EXPECT_EQ(comkeys.ibarkey1(2), c.ibarkey) << c.music;
            EXPECT_EQ(comkeys.keysig1(2), c.keysig) << c.music;
            EXPECT_EQ(comkeys.keymidbar1(2), c.keymidbar) << c.music;
            EXPECT_TRUE(comkeys.keychgblk) << c.music;
        } else {
            EXPECT_FALSE(comkeys.keychgblk) << c.music;
        }
        EXPECT_EQ(comkeys.ikeyini, c.ikeyini) << c.music;
        EXPECT_EQ(comkeys.keytrans1, c.keytrans1) << c.music;
    }
}

TEST(FrameCommands, KeyChangeInALaterBlockCountsTheBarsBefore) {
    test::MusicScan scan("c0 | c0 /\nc0 | K+0+1 c0 /");
    ASSERT_EQ(scan.block(), -1);
    ASSERT_EQ(scan.nextBlock(), -1) << scan.h.console();
    // Two bars in block 1 and one before the command in block 2 make 3.
    EXPECT_EQ(comkeys.ibarkey1(2), 3);
}

TEST(FrameCommands, RzBeforeAMovementOrAtTheEndIsAccepted) {
    // In turn: a movement break follows, no block follows, a note follows the "Rz" within its
    // block, and an "r" comes after the "z". The last passes where "Rzl" is refused.
    for (const std::string music : {"c0 Rz /\nL2M c0 /", "c0 Rz /", "c0 Rz c0 /\nc0 /", "c0 Rzr /\nc0 /"}) {
        test::MusicScan scan(music);
        compage.npages = 1;
        compage.nsyst = 2;
        EXPECT_EQ(scanAll(scan), -1) << music << scan.h.console();
    }
}

TEST(FrameCommands, PassStartForgetsAPendingRz) {
    test::MusicScan scan("c0 Rz /");
    ASSERT_EQ(scan.block(), -1);
    endFrameCommandsBlock();
    EXPECT_TRUE(c1omframe.rzlastblk);
    // The flag outlives a block by design, so a new pass must clear it; otherwise an "Rz" from the
    // end of the previous pass would count against the first block of the next.
    resetFrameCommands();
    EXPECT_FALSE(c1omframe.rzlastblk);
    EXPECT_EQ(test::stopStatus([] { endFrameCommandsBlock(); }), -1);
}

}  // namespace
}  // namespace zvk
