// Dynamics, figures, user shifts, literal TeX, arpeggios and options read in whole blocks after the first pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/records/constant_tables.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/scratch_units.hpp"
#include "reader/pass2_fixture.hpp"
#include "reader/per_note_store.hpp"
#include "reader/read_dynamics.hpp"

namespace zvk {
namespace {

// Head width handed to the second pass. Lengths given in heads are multiplied by it, so X1.5 is
// expected as 9.
constexpr float kHead = 6.0f;

// Runs the first pass over the piece, then reads its first block in a
// writing (or dry) second pass. Every note around the symbols must still
// be read as a quarter: a symbol that ends in the wrong column would spoil
// the notes after it.
void readFirstBlock(test::SecondPassRead& r, bool isfinal = true) {
    // Status -1 means that the run was not stopped. A failed ASSERT leaves only this helper, and
    // the calling test goes on with its own checks.
    ASSERT_EQ(r.pass1Status, -1) << r.h.console();
    ASSERT_EQ(r.start(isfinal, HandoverStart{.hdwidth = kHead}), -1) << r.h.console();
    ASSERT_EQ(r.block(), -1) << r.h.console();
    ASSERT_FALSE(r.ended);
    ASSERT_EQ(all.nn(1), 4);
    for (int ip = 1; ip <= 4; ++ip) EXPECT_EQ(all.lennote(1, ip), 16) << ip;
    // Four quarters of 16 units each.
    EXPECT_EQ(all.itimev(1), 64);
}

// Looks for a record that matches as a whole, trailing % included. It says nothing about the
// record's position or about how often it occurs.
bool bodyHas(const std::string& record) {
    const auto& records = bodyFile.records();
    return std::find(records.begin(), records.end(), record) != records.end();
}

// Both hairpin symbols are written "D<", yet the one on note 2 opens (kind 13) and the one on note
// 3 closes (kind 14), depending on whether a hairpin is open.
TEST(AttachmentsInABlock, DynamicsGoToTheListInInputOrder) {
    test::SecondPassRead r(test::header2() + "c4 Dmf d D< e D<+2 f Dp-2+1.5 /\n");
    readFirstBlock(r);
    ASSERT_EQ(comdyn.ndynmk, 4);
    const int notes[] = {1, 2, 3, 4};
    const int kinds[] = {6, 13, 14, 4};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(getField(comdyn.idynword(n), field::dynip), notes[n - 1]) << n;
        EXPECT_EQ(getField(comdyn.idynword(n), field::dynkind), kinds[n - 1]) << n;
        EXPECT_TRUE(flagOn(all.irestflg(1, notes[n - 1]), field::ldynam)) << n;
    }
    // Raw value with the bias still in it: 64 plus the 2 of "D<+2".
    EXPECT_EQ(getField(comdyn.idynword(3), field::dyndy), 66);
    EXPECT_EQ(getField(comdyn.idynword2(4), field::dyndx), 271);
    // The hairpin was closed on note 3, so no voice has its bit left in the mask.
    EXPECT_EQ(comdyn.mskcresc, 0);
}

TEST(AttachmentsInABlock, FiguresTakeTheStartOfTheirNote) {
    test::SecondPassRead r(test::header2() + "c4 6 d 6+2 e x146 f /\n");
    readFirstBlock(r);
    ASSERT_EQ(comfig.nfig(1), 3);
    EXPECT_EQ(comfig.itfigtm(1, 1), 0);
    EXPECT_EQ(comfig.itfigtm(1, 2), 16);
    EXPECT_EQ(comfig.ifigup(1, 2), 2);
    // The third note starts at 32 and x14 moves its figure 16 further, to 48. The offset is also
    // kept in ifigdt, and the note itself gets no figure mark because nothing stands at its start.
    EXPECT_EQ(comfig.itfigtm(1, 3), 48);
    EXPECT_EQ(comgrace.ifigdt(1, 3), 16);
    EXPECT_EQ(all.lfignote(1, 1), 1);
    EXPECT_EQ(all.lfignote(1, 2), 1);
    EXPECT_EQ(all.lfignote(1, 3), 0);
}

// Three forms are read: a space before note 2, a shift of note 3 alone, and a shift opened and
// closed around note 4. A number followed by p is taken as it is, so -3 stays -3, while 2 heads
// become 12.
TEST(AttachmentsInABlock, UserSpacesAndShiftsMarkTheirNotes) {
    test::SecondPassRead r(test::header2() + "c4 X1.5 d X-3pS e X2: f X: /\n");
    readFirstBlock(r);
    ASSERT_EQ(comudsp.nusrsp, 1);
    EXPECT_FLOAT_EQ(comudsp.usrsp(1), 1.5f * kHead);
    EXPECT_FLOAT_EQ(comudsp.tusrsp(1), 16.0f);
    EXPECT_TRUE(flagOn(all.iornflg(1, 2), field::lspcbef));
    EXPECT_TRUE(flagOn(all.irestflg(1, 3), field::lshft1));
    EXPECT_TRUE(flagOn(all.irestflg(1, 4), field::lshftbeg));
    EXPECT_TRUE(flagOn(all.irestflg(1, 4), field::lshftend));
    ASSERT_EQ(comudsp.kusrsh(1), 2);
    EXPECT_FLOAT_EQ(comudsp.usrsh(1, 1), -3.0f);
    EXPECT_FLOAT_EQ(comudsp.usrsh(1, 2), 2.0f * kHead);
    EXPECT_EQ(comnotes.lgrpshft, 0);
}

// The number of leading backslashes picks the destination: three go to the body file, two to the
// literal TeX file, and one to a string attached to the next note, here note 2.
TEST(AttachmentsInABlock, LiteralTexOfTheThreeKinds) {
    test::SecondPassRead r(test::header2() + "\\\\\\input xyz\\\n\\\\def\\x{1}\\\nc4 \\kern1pt\\ d e f /\n");
    readFirstBlock(r);
    EXPECT_TRUE(bodyHas("\\input xyz%"));
    EXPECT_EQ(literalTexFile.records(), (std::vector<std::string>{"\\def\\x{1}%"}));
    EXPECT_EQ(comas3.ityp2tex, 1);
    ASSERT_EQ(comgrace.nlitstr, 1);
    EXPECT_EQ(comgrace.littextq(1).substr(0, 8), "\\kern1pt");
    EXPECT_EQ(comgrace.iplitstr(1), 2);
    EXPECT_TRUE(flagOn(all.marknote(1, 2), field::llitex));
}

// The "?" after "zf" belongs to the chord note, so main note 2 stays unmarked. The shift typed as
// -1.5 is stored without its sign.
TEST(AttachmentsInABlock, ArpeggiosOnNotesAndChordNotes) {
    test::SecondPassRead r(test::header2() + "c4 ? d zf ? e ?-1.5 f /\n");
    readFirstBlock(r);
    EXPECT_TRUE(flagOn(all.iornflg(1, 1), field::larpegg));
    EXPECT_FALSE(flagOn(all.iornflg(1, 2), field::larpegg));
    ASSERT_EQ(comtrill.ncrdnote, 1);
    EXPECT_TRUE(flagOn(comtrill.icrdword(1), field::crdarp));
    EXPECT_TRUE(flagOn(all.iornflg(1, 3), field::larpegg));
    ASSERT_EQ(comarpshift.narpsh, 1);
    EXPECT_EQ(comarpshift.iparpsh(1), 3);
    EXPECT_FLOAT_EQ(comarpshift.xarpsh(1), 1.5f);
}

TEST(AttachmentsInABlock, OptionsWriteTheirLinesInTheWritingPassOnly) {
    const std::string piece = test::header2() + "Arep+s AK c4 d e f /\n";
    {
        // The inner scope ends the dry run and its fixture before the writing run is set up, so
        // the two do not share records.
        test::SecondPassRead r(piece);
        readFirstBlock(r, false);
        EXPECT_FALSE(bodyHas("\\relativeaccid%"));
        EXPECT_FALSE(bodyHas("\\Sluradjust"));
        // The switches are set in a dry pass too; only the TeX lines are held back.
        EXPECT_TRUE(comget.eqpage);
        EXPECT_TRUE(comkbdrests.kbrestson);
    }
    test::SecondPassRead r(piece);
    readFirstBlock(r, true);
    EXPECT_TRUE(bodyHas("\\relativeaccid%"));
    EXPECT_TRUE(bodyHas("\\global\\parskip 0pt plus 12\\Interligne minus 99\\Interligne%"));
    EXPECT_TRUE(bodyHas("\\def\\upstrut{\\znotes\\zcharnote{\\upamt}{~}\\en}%"));
    EXPECT_TRUE(bodyHas("\\Nosluradjust\\Notieadjust\\nohalfties"));
    EXPECT_TRUE(bodyHas("\\Sluradjust"));
    EXPECT_TRUE(commidi.isrelacc);
}

TEST(AttachmentsInABlock, ADryPassLeavesTheWritingPassTheSameSwitches) {
    test::SecondPassRead r(test::header2() + "AKv c4 D< d e f /\n");
    ASSERT_EQ(r.pass1Status, -1) << r.h.console();
    // Starts the second pass three times on one fixture, two dry passes and then the writing one.
    for (const bool isfinal : {false, false, true}) {
        ASSERT_EQ(r.start(isfinal, HandoverStart{.hdwidth = kHead}), -1) << r.h.console();
        ASSERT_EQ(r.block(), -1) << r.h.console();
        EXPECT_TRUE(comkbdrests.kbrestson) << isfinal;
        EXPECT_FALSE(comlast.bigistaff) << isfinal;
        // The hairpin left open is not carried into the next pass.
        EXPECT_EQ(comdyn.mskcresc, 1 << 1) << isfinal;
        // Kind 13 is the opening of a hairpin. If the open one of the previous pass were still
        // known, this "D<" would count as its end and get 14.
        EXPECT_EQ(getField(comdyn.idynword(1), field::dynkind), 13) << isfinal;
    }
}

}  // namespace
}  // namespace zvk
