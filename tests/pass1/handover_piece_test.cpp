// The hand-over text that a whole first pass writes for a small piece.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/scratch_units.hpp"
#include "pass1/pass1_driver.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// Five bars of one staff in 4/4 on one page of two systems, the first
// indented by a tenth of the page width:
//   bar 1 four quarters: elastic 4 x sqrt(8) = 11.314, bar 2 two halves: 8,
//   bar 3 a whole: 5.657, bar 4 eight eighths: 16,
//   bar 5 eight sixteenths and a half: 11.314 + 4 = 15.314.
// System 1 takes bars 1-3 (elastic 24.97), system 2 bars 4-5 (31.31).
// Fixed widths: clef 0.8 + 2/20, plus the meter 0.72 on system 1 and
// 4.5/20 on the last system. Points per elastic unit:
//   (524 x 0.9 - 20 x 1.62 - 0.4 x 3) / (3 + 24.97) = 15.659,
//   (524 - 20 x 1.125 - 0.4 x 2) / (2 + 31.31) = 15.030.
TEST(HandOver, RecordsOfATwoSystemPiece) {
    test::Harness h;
    h.load("1 1 4 4 4 4 0 0 1 2 20 0.1\nPiano\nt\n./\n"
           "c4 d e f | g2 a | c0 /\n"
           "c8 d e f g a b c | c16 d e f g a b c c2 /\n");
    bool isfirst = true;
    int nsysout = 0;
    SystemTable nbarpsys;
    bool isoptim = false;
    ASSERT_EQ(test::stopStatus([&] { zvka("song", 4, isfirst, nsysout, nbarpsys, isoptim); }), -1)
        << h.console();
    const std::vector<std::string> want = {
        "song",
        "4",
        "   1.00000   6.00000   0.40000   0.40000   0.20000   0.50000",
        "   0.25000   16   16    0",
        "1 524 740 2",
        "2 38.399998 88.9668",
        "    1",
        " 1.56593E+01",
        "    3   2.497E+01   1.620E+00   0.000E+00   0.000E+00   1.000E+00",
        "    4",
        " 1.50298E+01",
        "    2   3.131E+01   1.125E+00   0.000E+00   0.000E+00   1.000E+00",
    };
    EXPECT_EQ(handoverFile.records(), want);
    EXPECT_EQ(figuresFlagFile.records(), std::vector<std::string>{"    0"});
    EXPECT_EQ(nbarpsys(1), 3);
    EXPECT_EQ(nbarpsys(2), 2);
    EXPECT_FALSE(isfirst);
}

}  // namespace
}  // namespace zvk
