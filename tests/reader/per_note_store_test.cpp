// Packed fields of the per-note and chord-note words, the voice reset and the second pass's start values.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/score_layout.hpp"
#include "driver/run_driver.hpp"
#include "reader/per_note_store.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// One row of the expected layout. The numbers are typed out by hand instead of being read from f,
// so a constant that drifts from the word's layout fails the tests below.
struct FieldCase {
    const char* name;
    BitField f;
    // Width in bits, at least 1. The largest raw value is 2^width - 1.
    int width;
    int shift;
    // Amount added to a signed quantity before it is stored. With bias 16 and width 5, -16 is
    // stored as 0 and 15 as 31; zero means that the quantity is stored as it is.
    int bias;
};

// Every field with the width, lowest bit and bias of its word's layout.
const std::vector<FieldCase> kFields = {
    // mbeamst
    {"mult8", field::mult8, 4, 0, 8}, {"ltslope", field::ltslope, 1, 4, 0},
    {"itslope", field::itslope, 5, 5, 16}, {"lstemlen", field::lstemlen, 1, 27, 0},
    {"istemlen", field::istemlen, 3, 28, 0},
    // iposbm
    {"jposnt", field::jposnt, 8, 0, 0}, {"lheadlu", field::lheadlu, 1, 8, 0},
    {"lheadru", field::lheadru, 1, 9, 0}, {"lchord", field::lchord, 1, 10, 0},
    {"ibmhgt30", field::ibmhgt30, 6, 11, 30}, {"ibmslp30", field::ibmslp30, 6, 17, 30},
    {"islotgr", field::islotgr, 4, 23, 0}, {"lkeychg", field::lkeychg, 1, 28, 0},
    {"laftgra", field::laftgra, 1, 29, 0}, {"lbminfb", field::lbminfb, 1, 30, 0},
    {"laftgrw", field::laftgrw, 1, 31, 0},
    // iaccflg
    {"iaccnt", field::iaccnt, 3, 0, 0}, {"lbigacc", field::lbigacc, 1, 3, 0},
    {"iaccdy32", field::iaccdy32, 6, 4, 32}, {"iaccdx", field::iaccdx, 7, 10, 0},
    {"lacchid", field::lacchid, 1, 17, 0}, {"ltupdbl", field::ltupdbl, 1, 18, 0},
    {"ltupdblf", field::ltupdblf, 1, 19, 0}, {"lbmcontm", field::lbmcontm, 1, 20, 0},
    {"lbmcontn", field::lbmcontn, 1, 21, 0}, {"ntupnum", field::ntupnum, 5, 22, 0},
    {"ltupdot", field::ltupdot, 1, 27, 0}, {"laccao", field::laccao, 1, 28, 0},
    {"lacca", field::lacca, 1, 29, 0}, {"lheadrx", field::lheadrx, 1, 30, 0},
    {"lheadlx", field::lheadlx, 1, 31, 0},
    // marknote
    {"lslurnt", field::lslurnt, 1, 0, 0}, {"ltienote", field::ltienote, 1, 1, 0},
    {"lbmhoriz", field::lbmhoriz, 1, 2, 0}, {"lddot", field::lddot, 1, 3, 0},
    {"lgrace", field::lgrace, 1, 4, 0}, {"lrepl", field::lrepl, 1, 5, 0},
    {"lrepr", field::lrepr, 1, 6, 0}, {"lvoltab", field::lvoltab, 1, 7, 0},
    {"ldblbar", field::ldblbar, 1, 8, 0}, {"lvoltae", field::lvoltae, 1, 9, 0},
    {"lvoltcl", field::lvoltcl, 1, 10, 0}, {"lclefch", field::lclefch, 1, 11, 0},
    {"iclefnew", field::iclefnew, 3, 12, 0}, {"lcleftm", field::lcleftm, 1, 15, 0},
    {"llitex", field::llitex, 1, 16, 0}, {"lstemup", field::lstemup, 1, 17, 0},
    {"lnobeam", field::lnobeam, 1, 18, 0}, {"lbarrest", field::lbarrest, 1, 19, 0},
    {"lbmbreak", field::lbmbreak, 1, 20, 0}, {"lbmmult", field::lbmmult, 1, 21, 0},
    {"ibmmult", field::ibmmult, 3, 22, 0}, {"lrepb", field::lrepb, 1, 25, 0},
    {"lrepdd", field::lrepdd, 1, 26, 0}, {"nbmxtra", field::nbmxtra, 2, 27, 0},
    {"lblank", field::lblank, 1, 29, 0}, {"lstemfix", field::lstemfix, 1, 30, 0},
    {"ltupoff", field::ltupoff, 1, 31, 0},
    // irestflg
    {"lrest", field::lrest, 1, 0, 0}, {"ltupdy", field::ltupdy, 1, 1, 0},
    {"itupdy16", field::itupdy16, 5, 2, 16}, {"ltupdx", field::ltupdx, 1, 7, 0},
    {"itupdx16", field::itupdx16, 5, 9, 16}, {"ltupflip", field::ltupflip, 1, 14, 0},
    {"lshft1", field::lshft1, 1, 15, 0}, {"lshftbeg", field::lshftbeg, 1, 16, 0},
    {"lshftend", field::lshftend, 1, 17, 0}, {"lbarsp", field::lbarsp, 1, 18, 0},
    {"ldotsh", field::ldotsh, 1, 19, 0}, {"lheadr", field::lheadr, 1, 20, 0},
    {"lspc21", field::lspc21, 1, 21, 0}, {"ljumpend", field::ljumpend, 1, 23, 0},
    {"ljumpbeg", field::ljumpbeg, 1, 24, 0}, {"lnocentr", field::lnocentr, 1, 25, 0},
    {"ldynam", field::ldynam, 1, 26, 0}, {"lheadl", field::lheadl, 1, 27, 0},
    {"ltupbeg", field::ltupbeg, 1, 28, 0}, {"ljumpsp", field::ljumpsp, 1, 29, 0},
    {"ljmpnext", field::ljmpnext, 1, 30, 0}, {"lcaut", field::lcaut, 1, 31, 0},
    // iornflg
    {"iornset", field::iornset, 22, 0, 0}, {"lornbeam", field::lornbeam, 1, 22, 0},
    {"lornany", field::lornany, 1, 23, 0}, {"lgrslur", field::lgrslur, 1, 24, 0},
    {"lornshft", field::lornshft, 1, 25, 0}, {"lspcbef", field::lspcbef, 1, 26, 0},
    {"larpegg", field::larpegg, 1, 27, 0}, {"lbreath", field::lbreath, 1, 28, 0},
    {"lrepz", field::lrepz, 1, 29, 0}, {"lrestbk", field::lrestbk, 1, 30, 0},
    {"lcautorn", field::lcautorn, 1, 31, 0},
    // icrdword
    {"crdip", field::crdip, 8, 0, 0}, {"crdivx", field::crdivx, 4, 8, 0},
    {"crdlev", field::crdlev, 7, 12, 0}, {"crdhasac", field::crdhasac, 1, 19, 0},
    {"crdaccode", field::crdaccode, 3, 20, 0}, {"crdleft", field::crdleft, 1, 23, 0},
    {"crdright", field::crdright, 1, 24, 0}, {"crdarp", field::crdarp, 1, 25, 0},
    {"crdhasdot", field::crdhasdot, 1, 26, 0}, {"crdnoprt", field::crdnoprt, 1, 27, 0},
    {"crdaccadd", field::crdaccadd, 1, 29, 0}, {"crdcaut", field::crdcaut, 1, 31, 0},
    // icrdsh
    {"crddotdy", field::crddotdy, 7, 0, 64}, {"crddotdx", field::crddotdx, 7, 7, 64},
    {"crdaccdy", field::crdaccdy, 6, 14, 32}, {"crdaccdx", field::crdaccdx, 7, 20, 0},
    {"crdaccrk", field::crdaccrk, 3, 27, 0},
};

// Builds the mask from the row's own numbers and leaves c.f out of it, so it can serve as the
// expected value. For itslope, width 5 and shift 5, ones is 31 and the mask is 0x3E0.
std::uint32_t maskOf(const FieldCase& c) {
    // Shifting a 32-bit value by 32 is undefined, so a field as wide as the word takes the
    // constant instead.
    const std::uint32_t ones = c.width >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << c.width) - 1;
    return ones << c.shift;
}

// Checks each row against its constant in four steps: fill a clear word, clear the field in a full
// word, store a middle value among set bits, and store both ends of the signed range.
TEST(PackedFields, EachFieldOccupiesItsOwnBits) {
    test::Harness h;
    for (const FieldCase& c : kFields) {
        SCOPED_TRACE(c.name);
        // The largest raw value, 7 for width 3. There is no guard for 32 here, so the widths in
        // the table have to stay at 31 or less, which also keeps the result within an int.
        const int top = static_cast<int>((std::uint32_t{1} << c.width) - 1);
        // Into a clear word: exactly the field's bits.
        std::int32_t word = 0;
        setField(word, c.f, top);
        EXPECT_EQ(static_cast<std::uint32_t>(word), maskOf(c));
        EXPECT_EQ(getField(word, c.f), top);
        // Clearing it in a full word leaves every other bit set.
        word = -1;
        // Starting from all ones shows a field that clears too much: the result must be the exact
        // complement of the mask.
        setField(word, c.f, 0);
        EXPECT_EQ(static_cast<std::uint32_t>(word), ~maskOf(c));
        EXPECT_EQ(getField(word, c.f), 0);
        // A value in the middle reads back amid set neighbours.
        word = -1;
        // For width 5 this is 15, or 01111, so the store must clear the field's top bit as well as
        // keep the lower ones. For a one-bit flag it is 0.
        const int mid = top / 2;
        setField(word, c.f, mid);
        EXPECT_EQ(getField(word, c.f), mid);
        // OR-ing the mask in hides the field itself, so a zero left anywhere else means that a
        // neighbour was damaged.
        EXPECT_EQ(static_cast<std::uint32_t>(word) | maskOf(c), 0xFFFFFFFFu);
        // Signed quantities carry their bias.
        word = 0;
        // The smallest signed value has to land on raw 0 and the largest on raw top. For mult8,
        // with bias 8, these are -8 stored as 0 and 7 stored as 15.
        storeValue(word, c.f, -c.bias);
        EXPECT_EQ(getField(word, c.f), 0);
        storeValue(word, c.f, top - c.bias);
        EXPECT_EQ(getField(word, c.f), top);
        EXPECT_EQ(fieldValue(word, c.f), top - c.bias);
    }
    EXPECT_EQ(h.console(), "");  // no value was too wide
}

TEST(PackedFields, FieldsOfOneWordDoNotOverlap) {
    // The words' fields in the order of the table, one word after the other.
    const int wordStarts[] = {0, 5, 16, 31, 58, 80, 91, 103, 108};
    // The nine starts bound eight words; the last one, 108, only closes the range of icrdsh. A row
    // added to the table moves every start after it.
    for (int w = 0; w + 1 < 9; ++w) {
        // Restarts for each word, since fields of different words may use the same bit positions.
        std::uint32_t seen = 0;
        for (int i = wordStarts[w]; i < wordStarts[w + 1]; ++i) {
            SCOPED_TRACE(kFields[static_cast<std::size_t>(i)].name);
            const std::uint32_t m = maskOf(kFields[static_cast<std::size_t>(i)]);
            // Tested before the field's own bits are added, so an overlap is reported under the
            // name of the later of the two fields.
            EXPECT_EQ(seen & m, 0u);
            seen |= m;
        }
    }
    // Ties the last boundary to the table. Without it, rows appended at the end would escape the
    // overlap check unnoticed.
    EXPECT_EQ(kFields.size(), 108u);
}

// Uses the lowest and the highest bit of one word, where a mistake with the sign bit would show.
TEST(PackedFields, FlagsSetClearAndTest) {
    std::int32_t word = 0;
    setFlag(word, field::lcaut);
    setFlag(word, field::lrest);
    EXPECT_LT(word, 0);  // bit 31
    EXPECT_TRUE(flagOn(word, field::lcaut));
    EXPECT_TRUE(flagOn(word, field::lrest));
    EXPECT_FALSE(flagOn(word, field::ltupdy));
    clearFlag(word, field::lcaut);
    // Only bit 0, lrest, is left, so the whole word can be compared with 1.
    EXPECT_EQ(word, 1);
    setFlag(word, field::lrest);  // setting twice keeps one bit
    EXPECT_EQ(word, 1);
}

// Stores signed values through storeValue and reads them back both raw and signed, with several
// fields sharing one word.
TEST(PackedFields, BiasedQuantitiesRoundTrip) {
    std::int32_t word = 0;
    storeValue(word, field::itslope, -16);
    EXPECT_EQ(fieldValue(word, field::itslope), -16);
    storeValue(word, field::itslope, 15);
    // 15 plus the bias of 16 gives 31, which sets all five bits of the field.
    EXPECT_EQ(getField(word, field::itslope), 31);
    storeValue(word, field::mult8, -3);  // breve
    // -3 plus the bias of 8 gives 5.
    EXPECT_EQ(getField(word, field::mult8), 5);
    EXPECT_EQ(fieldValue(word, field::itslope), 15);  // neighbour untouched
    std::int32_t sh = 0;
    storeValue(sh, field::crddotdy, -64);
    // 63 + 64 = 127 fills crddotdx completely, right above crddotdy, which holds raw 0 for -64. A
    // carry or a wrong mask would disturb one of the two.
    storeValue(sh, field::crddotdx, 63);
    storeValue(sh, field::crdaccdy, -5);
    EXPECT_EQ(fieldValue(sh, field::crddotdy), -64);
    EXPECT_EQ(fieldValue(sh, field::crddotdx), 63);
    EXPECT_EQ(fieldValue(sh, field::crdaccdy), -5);
}

// A value that does not fit is reported on the console and the run goes on. The raw value that
// ends up in the field is not pinned here, only that the bits around it stay clear.
TEST(PackedFields, ATooWideValueWarnsAndKeepsTheNeighbours) {
    test::Harness h;
    std::int32_t word = 0;
    // 9 is binary 1001 and iclefnew has three bits, 12 to 14. Its fourth bit would fall on bit 15,
    // which is lcleftm.
    setField(word, field::iclefnew, 9);
    EXPECT_EQ(h.console(), "\n WARNING in setbits: ivalue > ibase\n");
    EXPECT_FALSE(flagOn(word, field::lcleftm));
    EXPECT_FALSE(flagOn(word, field::lclefch));
}

TEST(AccShiftCode, NearestTwentiethsWithZeroKeptAsAShift) {
    test::Harness h;
    struct Case { float h; int code; };
    const Case cases[] = {{0.0f, 107}, {1.0f, 127}, {-1.0f, 87}, {0.5f, 117}, {-5.3f, 1},
                          {-5.33f, 1}, {-5.35f, 1}, {-5.25f, 2}};
    for (const Case& c : cases) EXPECT_EQ(accShiftCode(c.h), c.code) << "shift " << c.h;
    std::int32_t word = 0;
    setField(word, field::iaccdx, accShiftCode(-5.35f));
    EXPECT_NE(getField(word, field::iaccdx), 0);  // a shift, not "none"
}

// Fills voice istaff's words and counters with nonzero values: the words of
// its nn notes and of the note after them, the only ones a block writes.
void dirtyVoice(int istaff, int nn = 9) {
    commvl.nvmx(istaff) = 2;
    commvl.ivmx(istaff, 1) = 7;
    all.itimev(istaff) = 96;
    all.nn(istaff) = nn;
    comfb.nfbeam(istaff) = 3;
    comudsp.kusrsh(istaff) = 4;
    comcc.ndotsh(istaff) = 5;
    comcc.nclefch(istaff) = 3;
    comcc.tclefch(istaff, 1) = 8.0f;
    comcc.levmidch(istaff, 1) = 35;
    // Entry 3 is the last clef in force, as nclefch is 3, and it differs from entry 1. A test can
    // thus tell whether newvoice carried over the last level or merely left the first one
    // standing.
    comcc.levmidch(istaff, 3) = 23;
    for (int ip = 1; ip <= 200; ++ip) {
        all.levnote(istaff, ip) = 30 + ip % 7;
        all.lennote(istaff, ip) = 16;
        // Levels and durations are filled for all 200 notes, but the words only up to nn + 1. With
        // nn at 200 the loop ends first, so index 201 is never touched.
        if (ip > nn + 1) continue;
        all.mbeamst(istaff, ip) = -1;
        all.iposbm(istaff, ip) = -1;
        all.iaccflg(istaff, ip) = -1;
        all.marknote(istaff, ip) = -1;
        all.irestflg(istaff, ip) = -1;
        all.iornflg(istaff, ip) = -1;
    }
    // Slot 0 lies before the first note. It gets its own pattern so that a clearing loop that
    // starts at 0 instead of 1 is caught.
    all.iornflg(istaff, 0) = 0x1234;
}

// Dirties two voices and resets one, which shows both what newvoice clears and what it has to
// leave alone. The clef 't' passed in must have no effect here, because lfirstbk is 0 and
// isnewclef is false.
TEST(Newvoice, ClearsTheVoiceForANewBlock) {
    test::Harness h;
    all.lfirstbk = 0;
    dirtyVoice(3);
    dirtyVoice(4);
    newvoice(3, 't', false);
    EXPECT_EQ(commvl.nvmx(3), 1);
    // The voice's first line points back to the voice itself; dirtyVoice had put 7 there.
    EXPECT_EQ(commvl.ivmx(3, 1), 3);
    EXPECT_EQ(all.itimev(3), 0);
    EXPECT_EQ(all.nn(3), 0);
    EXPECT_EQ(comfb.nfbeam(3), 0);
    EXPECT_EQ(comudsp.kusrsh(3), 0);
    EXPECT_EQ(comcc.ndotsh(3), 0);
    // One clef entry remains, starting at time 0, so later clef changes in the block are appended
    // after it.
    EXPECT_EQ(comcc.nclefch(3), 1);
    EXPECT_EQ(comcc.tclefch(3, 1), 0.0f);
    // The clef last in force in the previous block, not the one passed.
    EXPECT_EQ(comcc.levmidch(3, 1), 23);
    for (int ip = 1; ip <= 200; ++ip) {
        ASSERT_EQ(all.mbeamst(3, ip), 0) << ip;
        ASSERT_EQ(all.iposbm(3, ip), 0) << ip;
        ASSERT_EQ(all.iaccflg(3, ip), 0) << ip;
        ASSERT_EQ(all.marknote(3, ip), 0) << ip;
        ASSERT_EQ(all.irestflg(3, ip), 0) << ip;
        ASSERT_EQ(all.iornflg(3, ip), 0) << ip;
        ASSERT_EQ(all.lennote(3, ip), 16) << ip;  // levels and durations stay
        ASSERT_EQ(all.levnote(3, ip), 30 + ip % 7) << ip;
    }
    EXPECT_EQ(all.iornflg(3, 0), 0x1234);  // the repeated ornaments stay
    // Another voice is not touched.
    EXPECT_EQ(all.nn(4), 9);
    // Note 10 is the one after the nine notes of voice 4, the last word that dirtyVoice filled.
    EXPECT_EQ(all.marknote(4, 10), -1);
    EXPECT_EQ(comcc.nclefch(4), 3);
}

// With 200 notes there is no room for a note after the last one. The clearing has to reach 200 and
// still stay off index 201, which would stop the run.
TEST(Newvoice, ClearsAFullVoiceToItsLastNote) {
    test::Harness h;
    dirtyVoice(2, 200);
    newvoice(2, 't', false);
    EXPECT_EQ(all.nn(2), 0);
    for (int ip = 1; ip <= 200; ++ip) {
        ASSERT_EQ(all.mbeamst(2, ip), 0) << ip;
        ASSERT_EQ(all.irestflg(2, ip), 0) << ip;
        ASSERT_EQ(all.iornflg(2, ip), 0) << ip;
    }
}

TEST(Newvoice, TakesTheGivenClefInTheFirstBlockOrWhenTold) {
    test::Harness h;
    // level is the expected levmidch of the first clef entry: the level of the given clef, or 23
    // where the previous block's last clef is carried over.
    struct Case { int lfirstbk; bool isnewclef; char clef; int level; };
    const Case cases[] = {{1, false, 'b', 23}, {1, false, 't', 35}, {0, true, 'a', 29},
                          {0, true, '6', 23}, {0, false, 'a', 23}, {5, false, 'f', 37}};
    for (const Case& c : cases) {
        // Repeated for every case because newvoice leaves nclefch at 1; the carry-over case needs
        // three entries again, with 23 as the last.
        dirtyVoice(2);
        all.lfirstbk = c.lfirstbk;
        newvoice(2, c.clef, c.isnewclef);
        EXPECT_EQ(comcc.levmidch(2, 1), c.level) << c.clef << " first " << c.lfirstbk;
        EXPECT_EQ(comcc.nclefch(2), 1);
    }
}

TEST(Newvoice, ClearsBothFigureLinesAtTheBlockStart) {
    test::Harness h;
    all.lfirstbk = 0;
    // With lfirstbk at 0 and no new clef, the levels are carried over, so both voices need one
    // before newvoice runs.
    comcc.levmidch(1, 1) = 35;
    comcc.levmidch(2, 1) = 23;
    // A second line of staff 1 carrying figures: line 2 belongs to voice 2
    // of a one-staff score, and staff 2 does not exist. Each line holds
    // marks for its voice's notes.
    comfig.ivxfigb = 2;
    all.nn(1) = 30;
    all.nn(2) = 200;
    for (int ip = 1; ip <= 30; ++ip) all.lfignote(1, ip) = 1;
    for (int ip = 1; ip <= 200; ++ip) all.lfignote(2, ip) = 1;
    // This single call for staff 1 has to clear both figure lines, since no call for another staff
    // will do it.
    newvoice(1, 't', false);
    for (int k = 1; k <= 2; ++k) {
        for (int ip = 1; ip <= 200; ++ip) ASSERT_EQ(all.lfignote(k, ip), 0) << k << " " << ip;
    }
    all.lfignote(2, 5) = 1;
    newvoice(2, 'b', false);  // a later staff does not undo the figures read so far
    EXPECT_EQ(all.lfignote(2, 5), 1);
}

// Runs the same checks after each of the two resets. Values are dirtied again at the top of the
// loop, so the second reset cannot pass on what the first one left.
TEST(SecondPassRecords, StartValuesAfterEveryReset) {
    test::Harness h;
    for (int pass = 0; pass < 2; ++pass) {
        comnotes.levlast(12, 2) = 40;
        comnotes.lmainnt = 0;
        all.iccol = 3;
        all.lfirstbk = 0;
        all.nslrec = 7;
        all.islrec1(202) = 5;
        combc.bassmidup = false;
        comget.fbeamon = true;
        comoct.ioctave = 3;
        comtrill.ncrdnote = 12;
        comcc.nclefch(1) = 4;
        comnvi.nstinst(1) = 2;
        comtop.instnamq(1) = "Flute";
        comclefq.clefsymq(1) = 't';
        if (pass == 0) {
            resetSecondPassRecords();
        } else {
            resetAllRecords();
        }
        for (int iv = 1; iv <= 12; ++iv) {
            EXPECT_EQ(comnotes.levlast(iv, 1), 29);
            EXPECT_EQ(comnotes.levlast(iv, 2), 29);
        }
        EXPECT_EQ(comnotes.lmainnt, 1);
        EXPECT_EQ(all.iccol, 128);
        EXPECT_NE(all.lfirstbk, 0);
        EXPECT_EQ(all.nslrec, 0);
        EXPECT_EQ(all.islrec1(202), 0);
        EXPECT_TRUE(combc.bassmidup);
        EXPECT_FALSE(comget.fbeamon);
        EXPECT_EQ(comoct.ioctave, 0);
        EXPECT_EQ(comtrill.ncrdnote, 0);
        EXPECT_EQ(comcc.nclefch(1), 1);
        EXPECT_EQ(comnvi.nstinst(1), 0);
        // Names are blank-padded to their fixed width, so a cleared name is 79 blanks and not an
        // empty string.
        EXPECT_EQ(comtop.instnamq(1), std::string(79, ' '));
        EXPECT_EQ(comclefq.clefsymq(1), ' ');
        // The start value of fbdirq is 'x', not a blank, so filling this table with blanks would
        // be wrong.
        EXPECT_EQ(comfb.fbdirq(12, 40), 'x');
    }
}

// Every pass of a run, the dry passes of the optimiser as well as the
// writing one, starts from the start values, whatever the passes before
// it left in the per-note store and the other records.
TEST(SecondPassRecords, EveryPassStartsFromStartValues) {
    test::Harness h;
    // Each round checks first and dirties afterwards, so rounds two and three prove that the reset
    // undoes what the round before left.
    for (int pass = 0; pass < 3; ++pass) {
        resetRecordsForSecondPass();
        EXPECT_EQ(all.nn(2), 0) << pass;
        EXPECT_EQ(all.levnote(2, 200), 0) << pass;
        EXPECT_EQ(all.iccol, 128) << pass;
        EXPECT_NE(all.lfirstbk, 0) << pass;
        EXPECT_EQ(all.srclineq, Line()) << pass;
        EXPECT_EQ(all.sepstaff(12), ' ') << pass;
        EXPECT_FLOAT_EQ(all.stemdef, 6.0f) << pass;
        EXPECT_EQ(comtrill.ncrdnote, 0) << pass;
        // What a pass leaves behind.
        all.nn(2) = 9;
        all.levnote(2, 200) = 31;
        all.iccol = 5;
        all.lfirstbk = 0;
        all.srclineq.assign("c4 d e f /");
        all.sepstaff(12) = '|';
        all.stemdef = 1.0f;
        comtrill.ncrdnote = 3;
    }
}

// Each case touches a subscript just outside its table, in either position: marknote(13, 1) goes
// past the twelve voices, iornflg(1, 201) past the 200 notes. The run must stop with status 1 and
// name the table.
TEST(SecondPassRecords, SideListsRefuseEntriesPastTheirCapacity) {
    // touch is kept as a function so that the access happens inside stopStatus, which turns the
    // stop into a status the test can compare.
    struct Case { const char* table; std::function<void()> touch; };
    const Case cases[] = {
        {"icrdword", [] { comtrill.icrdword(194) = 1; }},
        {"tfbbeg", [] { comfb.tfbbeg(1, 41) = 1.0f; }},
        {"levmidch", [] { comcc.levmidch(1, 11) = 35; }},
        {"usrsp", [] { comudsp.usrsp(51) = 1.0f; }},
        {"dotshv", [] { comcc.dotshv(2, 21) = 1.0f; }},
        {"islrec2", [] { all.islrec2(203) = 1; }},
        {"marknote", [] { all.marknote(13, 1) = 1; }},
        {"iornflg", [] { all.iornflg(1, 201) = 1; }},
    };
    for (const Case& c : cases) {
        // A new harness for each case, so the console text searched below holds the message of
        // this case alone.
        test::Harness h;
        EXPECT_EQ(test::stopStatus(c.touch), 1) << c.table;
        EXPECT_NE(h.console().find(std::string("table ") + c.table + " holds"), std::string::npos)
            << h.console();
    }
}

}  // namespace
}  // namespace zvk
