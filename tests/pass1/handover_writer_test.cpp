// The hand-over files: the exact text for a small piece and the layout of the fixed fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/constant_tables.hpp"
#include "common/records/pass1_layout.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/scratch_units.hpp"
#include "common/scratch_file.hpp"
#include "pass1/bar_measure.hpp"
#include "pass1/handover_writer.hpp"
#include "pass1/piece_layout.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// One staff, music size 20, one page and one system from the header, and
// bars of four quarters measured as the pass-1 driver measures them.
void measureFourQuarterBars(Pass1Piece& piece, int nbars) {
    commus.musicsize = 20;
    c1ommvl.aftrule1 = 1.0f;
    c1omnotes.hdwidth1 = 0.3f * 20.0f;
    a1ll.nv1 = 1;
    a1ll.lenbar = 64;
    c1ommvl.nvmx1(1) = 1;
    c1ommvl.ivmx1(1, 1) = 1;
    a1ll.nncumbar(1, 1) = 4;
    for (int n = 1; n <= 4; ++n) a1ll.ndur1(1, n) = 16;
    compage.nvm1lbrk(0) = 0;
    for (int b = 1; b <= nbars; ++b) {
        a1ll.ibar1 = 1;
        ++c1omnotes.ibarcnt;
        c1omnotes.segfirst1(c1omnotes.ibarcnt + 1) = c1omnotes.segfirst1(c1omnotes.ibarcnt);
        makeabar();
        piece.elbars(c1omnotes.ibarcnt) = linecom.elbar1 + c1ommvl.aftrule1;
    }
}

TEST(Handover, ExactTextOfAOneSystemPiece) {
    test::Harness h;
    Pass1Piece piece;
    SystemTable nbarpsys;
    measureFourQuarterBars(piece, 2);
    compage.npages = 1;
    compage.nsyst = 1;
    layoutPiece("song", 4, true, nbarpsys, piece);

    // Page: 148 interlines, one staff: glue 144 / 0.75 = 192, staff gap
    // (2.714 x 0.75 + 1.071 x 144) / 0.75 = 208.346. System: fixed width
    // 0.8 + 0.1 + 0.225 + 0.72 = 1.845, usable 524 - 36.9 - 0.8 = 486.3 points
    // over 2 + 2 x 11.313708 elastic units.
    const std::vector<std::string> expected{
        "song",
        "4",
        "   1.00000   6.00000   0.40000   0.40000   0.20000   0.50000",
        "   0.25000   16   16    0",
        "1 524 740 1",
        "1 96 212.34601",  // 208.346 + 4 in single precision
        "    1",
        " 1.97463E+01",
        "    2   2.263E+01   1.845E+00   0.000E+00   0.000E+00   1.000E+00",
    };
    EXPECT_EQ(handoverFile.records(), expected);
    EXPECT_EQ(figuresFlagFile.records(), std::vector<std::string>{"    0"});
    EXPECT_EQ(nbarpsys(1), 2);
}

TEST(Handover, FilesAreRewoundAndReadBackValueForValue) {
    test::Harness h;
    Pass1Piece piece;
    SystemTable nbarpsys;
    measureFourQuarterBars(piece, 3);
    compage.npages = 1;
    compage.nsyst = 2;
    piece.lfigon1 = 1;
    comkeys.ikeyini = -2;
    layoutPiece("song", 4, true, nbarpsys, piece);

    // As the second pass reads them: the job name, then free-format reads.
    std::string rec;
    ASSERT_TRUE(handoverFile.readRecord(rec));
    EXPECT_EQ(rec, "song");
    std::vector<std::string> v;
    ASSERT_TRUE(handoverFile.readValues(1, v));
    EXPECT_EQ(freeInt(v[0]), 4);
    ASSERT_TRUE(handoverFile.readValues(10, v));
    EXPECT_EQ(freeReal(v[1]), 6.0f);
    EXPECT_EQ(freeInt(v[9]), -2);
    ASSERT_TRUE(handoverFile.readValues(4 + 3 + 1, v));  // recpiece, one recpage, the first recsysbar
    EXPECT_EQ(freeReal(v[2]), 740.0f);
    EXPECT_EQ(freeInt(v[3]), 2);
    EXPECT_EQ(freeInt(v[4]), 2);
    EXPECT_EQ(freeInt(v[7]), 1);
    for (int s = 1; s <= 2; ++s) {
        ASSERT_TRUE(handoverFile.readValues(1, v));
        EXPECT_GT(freeReal(v[0]), 0.0f);
        ASSERT_TRUE(handoverFile.readValues(6, v));
        EXPECT_EQ(freeInt(v[0]), nbarpsys(s));
        if (s == 1) {
            ASSERT_TRUE(handoverFile.readValues(1, v));
            EXPECT_EQ(freeInt(v[0]), 1 + nbarpsys(1));
        }
    }
    EXPECT_FALSE(handoverFile.readValues(1, v));  // the end after the last system
    ASSERT_TRUE(figuresFlagFile.readValues(1, v));
    EXPECT_EQ(freeInt(v[0]), 1);
}

TEST(Handover, SystemRecordFields) {
    test::Harness h;
    handoverFile.open();
    writeRecsystem(12.345678f, 3, 28.5f, 1.845f, 0.1f, 0.5f, 2.3784142f);
    writeRecsysbar(3998);
    EXPECT_EQ(handoverFile.records(),
              (std::vector<std::string>{" 1.23457E+01", "    3   2.850E+01   1.845E+00   1.000E-01   5.000E-01   2.378E+00",
                                        " 3998"}));
}

TEST(Handover, EachPassWritesAFreshPair) {
    test::Harness h;
    handoverFile.open();
    handoverFile.write("left from an earlier pass");
    figuresFlagFile.open();
    figuresFlagFile.write("    1");
    writeHandoverHead("abcdefgh", 5);
    finishHandover(0);
    EXPECT_EQ(handoverFile.records().at(0), "abcde");
    EXPECT_EQ(handoverFile.records().at(1), "5");
    EXPECT_EQ(handoverFile.records().size(), 5u);
    EXPECT_EQ(figuresFlagFile.records(), std::vector<std::string>{"    0"});
    std::string rec;
    ASSERT_TRUE(handoverFile.readRecord(rec));
    EXPECT_EQ(rec, "abcde");
}

}  // namespace
}  // namespace zvk
