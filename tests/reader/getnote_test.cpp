// The second pass's item dispatch: where each item ends, compared with the first pass, and what lies between items.
#include "reader/getnote.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/records/inbuff.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "pass1/scan_block.hpp"
#include "pass1/scanner.hpp"
#include "reader/pass2_fixture.hpp"
#include "support/harness.hpp"
#include "../pass1/scan_fixture.hpp"

namespace zvk {
namespace {

using Ends = std::vector<std::pair<int, int>>;  // (next stored line, column) after each item

// The first pass over the music alone (no header), item by item.
Ends firstPassEnds(const std::string& music, int staves, int blocks) {
    test::ScanSetup setup;
    setup.nv1 = staves;
    test::MusicScan s(music, setup);
    Ends ends;
    const int status = test::stopStatus([&] {
        for (int b = 1; b <= blocks; ++b) {
            if (b > 1) {
                // The blocks are started here by hand, so the first-block flag and the running
                // count of bars from earlier blocks have to be carried on before each later block.
                a1ll.firstblk = false;
                c1omnotes.ibarcnt += a1ll.nbarblk;
            }
            startInputBlock();
            bool isinblock = true;
            while (isinblock) {
                g1etnote(isinblock, s.lfigon, s.isoptim);
                // Taken before the loop test, so the item that ends the block is recorded too.
                ends.emplace_back(inbuff.inextln, a1ll.icol1);
            }
        }
    });
    EXPECT_EQ(status, -1) << s.h.console();
    return ends;
}

// The second pass over the header and the music, item by item; line
// numbers counted from the music's first line.
Ends secondPassEnds(const std::string& music, int staves, int blocks) {
    const std::string header = test::header2(staves);
    test::SecondPassRead r(header + music, false);
    // header2 writes one line of numbers, one name per staff, the clefs and the path, so two
    // staves give 1 + 2 + 1 + 1 = 5 lines to subtract before the line numbers of the two passes
    // can match.
    const int headerLines = 3 + staves;
    Ends ends;
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
    // this function returns Ends.
    EXPECT_EQ(r.start(), -1);
    const int status = test::stopStatus([&] {
        for (int b = 1; b <= blocks; ++b) {
            if (b > 1) {
                finishInputBlock2();
                afterBlockWritten2();
            }
            startInputBlock2();
            bool isinblock = true;
            while (isinblock) {
                getnote(isinblock);
                // A failure leaves only the lambda: the loop cannot run on past the end of the
                // input, and the ends gathered so far are still returned.
                ASSERT_FALSE(comget.endinput);
                ends.emplace_back(inbuff.inextln - headerLines, all.iccol);
            }
        }
    });
    EXPECT_EQ(status, -1) << r.h.console();
    return ends;
}

// The number of blocks must suit the music, as both passes loop that many times: the one-staff
// case with two slashes makes two blocks, while the two-staff case with /, // and / makes one.
struct EndsCase {
    const char* name;
    const char* music;
    int staves;
    int blocks;
};

class ItemEnds : public testing::TestWithParam<EndsCase> {};

TEST_P(ItemEnds, AgreeBetweenThePasses) {
    const EndsCase& c = GetParam();
    const Ends first = firstPassEnds(c.music, c.staves, c.blocks);
    const Ends second = secondPassEnds(c.music, c.staves, c.blocks);
    // Two empty lists would compare equal, so a run that recorded nothing has to fail first.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

INSTANTIATE_TEST_SUITE_P(
    Music, ItemEnds,
    testing::Values(
        EndsCase{"notes", "c4 d+ e45 f | g8 a b c d2 /\n", 1, 1},
        EndsCase{"options", "c4f+1+0 ds<.5 eAo fnic | g4d+1-1 a8 b2u /\n", 1, 1},
        EndsCase{"pairs", "a8.b c4 .d e8 ,f r1 /\n", 1, 1},
        EndsCase{"restsAndChords", "r4+2 c ze zg5 d zfs+1+1 rb /\n", 1, 1},
        EndsCase{"xtuplets", "c4x3 d zf e f8x3D g a8 b4 c /\n", 1, 1},
        EndsCase{"beams", "[u+2 c8 d ]-[ e f ] g4 [j a8 b ]j /\n", 1, 1},
        EndsCase{"staves", "c4 d e f /\ng2 a //\nc1 d e f g2 a4 /\n", 2, 1},
        EndsCase{"blocks", "c4 d e f /\n% a comment\ng2 a /\n", 1, 2},
        EndsCase{"commentsInside", "c4 d\n% between\ne f /\n", 1, 1},
        EndsCase{"repeatsAndVoltas", "Rl V1. c4 d Rr e f Vb Rd /\n", 1, 1},
        EndsCase{"clefsAndKeys", "Cb c4 K+0+1 d Ct e f /\nK+0-2 c0 /\n", 1, 2},
        EndsCase{"textsAndTitles", "h+1 \nAbove\nTt\nTitle\nTi\nFor\nc0 /\nl \nBelow\nc0 /\n", 1, 2},
        EndsCase{"pageHeader", "P3lc\"Head\" c4 d e f /\nP c0 /\n", 1, 2},
        EndsCase{"meter", "c0 /\nm3434 c4 d e /\n", 1, 2},
        EndsCase{"macros", "MR1 c4 d M e f /\nMP1 e f /\nMS2 g a\nb M c0 /\n", 1, 3}),
    [](const testing::TestParamInfo<EndsCase>& i) { return std::string(i.param.name); });

TEST(SecondPassDispatch, MacrosAreRecordedSavedAndPlayed) {
    // The first block records c and d as macro 1; the second saves g a b c as macro 2, then plays
    // macro 1 and adds e and f; the third consists of macro 2 alone.
    test::SecondPassRead r(test::header2() + "MR1 c4 d M e f /\nMS2 g a b\nc M MP1 e f /\nMP2 /\n");
    ASSERT_EQ(r.pass1Status, -1) << r.h.console();
    ASSERT_EQ(r.start(), -1);
    ASSERT_EQ(r.block(), -1) << r.h.console();
    ASSERT_EQ(r.block(), -1) << r.h.console();
    // The saved macro is skipped; the played one gives c and d again.
    EXPECT_EQ(all.nn(1), 4);
    EXPECT_EQ(all.levnote(1, 1), 29);
    EXPECT_EQ(all.levnote(1, 2), 30);
    EXPECT_EQ(all.itimev(1), 64);
    ASSERT_EQ(r.block(), -1) << r.h.console();
    EXPECT_EQ(all.nn(1), 4);
    // Macro 2 ends on c. The b before it lies at 35, so the nearest c is 36, an octave above the
    // 29 of the block before.
    EXPECT_EQ(all.levnote(1, 4), 36);
    ASSERT_EQ(r.block(), -1);
    EXPECT_TRUE(r.ended);
}

TEST(SecondPassDispatch, CharactersOfNoItemAreSkipped) {
    // The F must add neither a note nor any duration, so the bar still holds four quarters, 4 x 16
    // = 64.
    test::SecondPassRead r(test::header2() + "F c4 d e f /\n", false);
    ASSERT_EQ(r.start(), -1);
    ASSERT_EQ(r.block(), -1) << r.h.console();
    EXPECT_EQ(all.nn(1), 4);
    EXPECT_EQ(all.itimev(1), 64);
}

TEST(SecondPassDispatch, EndOfInputBetweenItems) {
    test::SecondPassRead r(test::header2() + "c4 d e f", false);
    ASSERT_EQ(r.start(), -1);
    // Running out of input is not a fault: the status stays -1, and the four notes read before the
    // missing slash are kept.
    ASSERT_EQ(r.block(), -1) << r.h.console();
    EXPECT_TRUE(r.ended);
    EXPECT_TRUE(comget.endinput);
    EXPECT_EQ(all.nn(1), 4);
}

// The console text is compared whole, so the voice and note numbers count too: the d444 after c4
// is note 2 of voice 1.
struct FaultCase {
    const char* name;
    const char* music;
    const char* console;
};

class NoteFaults : public testing::TestWithParam<FaultCase> {};

// The reader's own checks: the first pass stops such input earlier.
TEST_P(NoteFaults, EndTheRun) {
    const FaultCase& c = GetParam();
    test::SecondPassRead r(test::header2() + c.music, false);
    ASSERT_EQ(r.start(), -1);
    EXPECT_EQ(r.block(), 1);
    EXPECT_EQ(r.h.console(), c.console);
}

INSTANTIATE_TEST_SUITE_P(
    Note, NoteFaults,
    testing::Values(FaultCase{"thirdDigit", "c4 d444 /\n", " >2 digits in note sym., ivx,nn:  1  2\n"},
                    FaultCase{"illegal", "cQ /\n", " Illegal character in note: Q, ivx,nn:  1  1\n"}),
    [](const testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

TEST(SecondPassDispatch, MoreThan200NotesInALineAreRefused) {
    std::string music;
    // A break after each 40th note keeps the full lines at 39 x 3 + 2 = 119 characters; the 201st
    // note is the first beyond the limit.
    for (int i = 1; i <= 201; ++i) music += i % 40 == 0 ? "c6\n" : "c6 ";
    test::SecondPassRead r(test::header2() + music + "/\n", false);
    ASSERT_EQ(r.start(), -1);
    EXPECT_EQ(r.block(), 1);
    EXPECT_NE(r.h.console().find("more than 200 notes"), std::string::npos) << r.h.console();
}

TEST(SecondPassDispatch, MoreClefEntriesThanTheTableHoldsAreRefused) {
    std::string music = "c6";
    // A c6 lasts one unit, so the ten changes fall at ten different times; naming the same clef
    // again must still take up an entry.
    for (int i = 0; i < 10; ++i) music += " Cb c6";
    test::SecondPassRead r(test::header2() + music + " /\n", false);
    ASSERT_EQ(r.start(), -1);
    EXPECT_EQ(r.block(), 1);
    EXPECT_NE(r.h.console().find("tclefch"), std::string::npos) << r.h.console();
}

}  // namespace
}  // namespace zvk
