// Ornaments and trills: heights, sides, user shifts, slurs, beams, the running octave, and one-decimal widths.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "attachments/ornaments.hpp"
#include "chord_fixture.hpp"
#include "common/records/bar_writer_state.hpp"

namespace zvk {
namespace {

using test::ChordScene;

// Drives putorn with bit masks of ornaments and compares the text, whose pitch shows the height
// chosen. Orn() makes the call for note 1 of voice 1, and shiftRecord() files a user shift that
// putorn can look up when the test also sets lornshft in the mask. Pitches are written relative to
// the running octave, which a call leaves moved, so tests set it back to 0 before a further call
// that expects full marks. Putorn clears the bits it has handled in the caller's mask.
std::int32_t bits(std::initializer_list<int> ks) {
    std::int32_t w = 0;
    for (int k : ks) w |= std::int32_t{1} << k;
    return w;
}

// Ornaments of note 1 of voice 1 (treble staff, middle line 35, no beam).
std::string orn(std::int32_t& w, int levpitch, int idur = 16, int levnote = 0, bool ischord = false,
                int levslurtop = 0) {
    // The length starts at -1 to prove that putorn sets it. A levnote of 0 stands for the same
    // level as levpitch.
    std::string text;
    int len = -1;
    putorn(w, levpitch, levnote == 0 ? levpitch : levnote, idur, 1, 35, all.marknote(1, 1), text, len, 1,
           levslurtop, ischord);
    EXPECT_EQ(len, static_cast<int>(text.size()));
    return text;
}

// The vertical shift can be negative and so goes through storeValue. The horizontal one sits in a
// separate array and counts only with its flag.
void shiftRecord(int kind, int level, int dy, bool hasdx = false, float dx = 0.0f) {
    const int n = ++comtrill.nornsh;
    std::int32_t w = 0;
    setField(w, field::orsip, 1);
    setField(w, field::orsivx, 1);
    setField(w, field::orslev, level);
    setField(w, field::orskind, kind);
    storeValue(w, field::orsdy, dy);
    if (hasdx) setFlag(w, field::orshasdx);
    comtrill.iornsh(n) = w;
    comtrill.ornshx(n) = dx;
}

TEST(Lfmt1, Widths) {
    // The width is that of the rounded text without a leading zero: 9.96 becomes 10.0 with 4
    // characters and 0.96 becomes 1.0 with 3. A value rounding to zero loses its sign, so -0.04
    // needs 2.
    const std::pair<float, int> cases[] = {{0.04f, 2}, {-0.5f, 3}, {9.96f, 4}, {0.5f, 2}, {1.5f, 3},
                                           {12.5f, 4}, {-1.5f, 4}, {0.0f, 2}, {-0.04f, 2}, {0.96f, 3}};
    for (const auto& [x, w] : cases) EXPECT_EQ(lfmt1(x), w) << x;
}

TEST(Putorn, FermatasAndRests) {
    ChordScene s;
    std::int32_t w = bits({10});
    EXPECT_EQ(orn(w, 102), "\\fermataup{'e}");  // a rest: levmid + 5, lowered by 2
    EXPECT_EQ(w, 0);
    comoct.ioctave = 0;
    w = bits({10});
    // A duration of 48 selects the capital form, where 16 gave the small one.
    EXPECT_EQ(orn(w, 35, 48), "\\Fermataup{'e}");
    comoct.ioctave = 0;
    w = bits({14});
    EXPECT_EQ(orn(w, 35, 16), "\\fermatadown c");  // stem down: below at min(35 - 6, 32)
}

TEST(Putorn, TwoOrnamentsHighestBitFirstWithTheRunningOctave) {
    ChordScene s;
    std::int32_t w = bits({3, 10});
    // The fermata moves the running octave to 1, so the mordent at level 40 is a plain g.
    EXPECT_EQ(orn(w, 35), "\\fermataup{'e}\\mordent g");
    EXPECT_EQ(comoct.ioctave, 1);
}

TEST(Putorn, StaccatoOnTheTopNoteOfAStemUpChord) {
    ChordScene s;
    comtrill.levcrdmin = 29;
    comtrill.levcrdmax = 33;
    std::int32_t w = bits({11});
    // The note at level 29 puts the stem up, yet the staccato follows the chord's top level 33 and
    // is written above it.
    EXPECT_EQ(orn(w, 33, 16, 29, true), "\\pzu{'f}");
    comoct.ioctave = 0;
    w = bits({3});  // other ornaments on the chord's lowest note go below
    // The mordent lands at 29 - 3 = 26, one octave below the running octave.
    EXPECT_EQ(orn(w, 29, 16, 29, true), "\\mordent{`g}");
}

TEST(Putorn, AccentShiftedFarDownBecomesLsf) {
    ChordScene s;
    shiftRecord(19, 35, -8);
    std::int32_t w = bits({19});
    setFlag(w, field::lornshft);
    EXPECT_EQ(orn(w, 35), "\\lsf{'c}");  // 40 - 2 - 8 + 6
}

TEST(Putorn, HorizontalShiftIsUsedOnce) {
    ChordScene s;
    shiftRecord(2, 35, 0, true, 1.5f);
    std::int32_t w = bits({2});
    setFlag(w, field::lornshft);
    EXPECT_EQ(orn(w, 35), "\\roffset{1.5}{\\shake{'g}}");
    // The value and its flag are both cleared, while the record itself remains. The second call
    // therefore still finds it but writes no \roffset.
    EXPECT_EQ(comtrill.ornshx(1), 0.0f);
    EXPECT_FALSE(flagOn(comtrill.iornsh(1), field::orshasdx));
    w = bits({2});
    setFlag(w, field::lornshft);
    EXPECT_EQ(orn(w, 35), "\\shake g");
}

TEST(Putorn, EditorialAccidentalWithQuestionMark) {
    ChordScene s;
    std::int32_t w = bits({21, 16});
    EXPECT_EQ(orn(w, 35), "\\qsharp{''b}");
    EXPECT_EQ(w, 0);
    // The shift is filed under kind 23 although the mask holds bits 21 and 17. The flat starts one
    // level lower than the sharp above, so the shift of 1 brings it to the same pitch.
    shiftRecord(23, 35, 1);
    comoct.ioctave = 0;
    w = bits({21, 17});
    setFlag(w, field::lornshft);
    EXPECT_EQ(orn(w, 35), "\\qflat{''b}");  // 40 + 1 + 1
}

TEST(Putorn, TrillsWithAndWithoutExtension) {
    // Bit 7 takes its length from the trill record of the same voice and note. Length 0 leaves
    // just the letters, and below 1 no zero is written before the point.
    const std::pair<float, const char*> cases[] = {{1.5f, "\\Trille{'g}{1.5}"},
                                                   {0.5f, "\\Trille{'g}{.5}"},
                                                   {12.0f, "\\Trille{'g}{12.0}"},
                                                   {0.0f, "\\zcharnote{'g}{\\it tr}"}};
    for (const auto& [len, text] : cases) {
        ChordScene s;
        comtrill.ntrilblk = 1;
        comtrill.ivxtrill(1) = 1;
        comtrill.iptrl(1) = 1;
        comtrill.trlen(1) = len;
        std::int32_t w = bits({7});
        EXPECT_EQ(orn(w, 35), text);
    }
    ChordScene s;
    comtrill.ntrilblk = 1;
    comtrill.ivxtrill(1) = 1;
    comtrill.iptrl(1) = 1;
    comtrill.trlen(1) = 1.0f;
    std::int32_t w = bits({15});
    EXPECT_EQ(orn(w, 35), "\\trille{'g}{1.0}");
}

TEST(Putorn, TrillWithoutItsRecordStops) {
    ChordScene s;
    std::int32_t w = bits({7});
    EXPECT_EQ(test::stopStatus([&] { orn(w, 35); }), 1);
    EXPECT_EQ(s.h.console(), " Problem in dotrill.  Call Dr. Yav\n");
}

TEST(Putorn, ClearOfASlurAndAgainstABeam) {
    ChordScene s;
    std::int32_t w = bits({3});
    // The slur top at 45 pushes the ornament to 45 + 3 = 48.
    EXPECT_EQ(orn(w, 35, 16, 0, false, 45), "\\mordent{'''a}");  // raised from 40 to 48
    comoct.ioctave = 0;
    all.lbmopen(1) = 1;
    all.ibmcur(1) = 1;
    all.ulbeam(1, 1) = 'u';
    // With lornbeam set, the height comes from this list instead of the staff, and using an entry
    // moves nlevused on to the next.
    barwork.levused(1, 1) = 44;
    barwork.nlevused(1) = 1;
    w = bits({3});
    setFlag(w, field::lornbeam);
    EXPECT_EQ(orn(w, 35), "\\mordent{''d}");  // the beam's level 44, stems up
    EXPECT_EQ(barwork.nlevused(1), 2);
}

}  // namespace
}  // namespace zvk
