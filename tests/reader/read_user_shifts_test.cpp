// User spaces and shifts "X" in the second pass: the space list, the shift lists and the note marks.
#include <gtest/gtest.h>

#include <string>

#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/per_note_store.hpp"
#include "reader/read_user_shifts.hpp"
#include "reader/reader_position.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// Each test hands one "X" symbol to the second pass's reader and checks what it leaves in the
// shared records. readShift sets the scene and runs the reader; the tests then look at the space
// list, the shift list of voice 2 and the flags on the notes around the symbol. The records are
// globals, so a second readShift on the same harness acts on what the first one left. A plain
// number counts head widths and a "p" makes it points: X1.5 gives 1.5 x 6 = 9, X-2p gives -2.
constexpr float kHead = 6.0f;  // note-head width of a 20-point score

// Reads the "X" symbol in column 1 of `input` after note ip of voice 2, at time 40.
int readShift(test::Harness& h, const std::string& input, int ip, const XtupletContext& tuplet = {}) {
    // An ASSERT macro returns without a value, so it cannot be used in a function that returns an
    // int.
    EXPECT_TRUE(test::placeReader(h, input, 1));
    commvl.ivx = 2;
    all.nn(2) = ip;
    all.itimev(2) = 40;
    comask.hdwidth = kHead;
    // The status is -1 when the reader comes back normally and 1 when it ends the run.
    return test::stopStatus([&] { readUserShiftItem(ip, tuplet); });
}

struct SpaceCase {
    const char* symbol;
    float points;
    int endColumn;
};

std::ostream& operator<<(std::ostream& out, const SpaceCase& c) { return out << c.symbol; }

class UserSpaces : public ::testing::TestWithParam<SpaceCase> {};

TEST_P(UserSpaces, GoBeforeTheNextNote) {
    const SpaceCase& c = GetParam();
    test::ReaderHarness h;
    ASSERT_EQ(readShift(h, std::string(c.symbol) + " c4 /\n", 3), -1) << h.console();
    ASSERT_EQ(comudsp.nusrsp, 1);
    EXPECT_FLOAT_EQ(comudsp.usrsp(1), c.points);
    EXPECT_FLOAT_EQ(comudsp.tusrsp(1), 40.0f);
    // Note 3 is the last one read, so the space belongs to note 4.
    EXPECT_TRUE(flagOn(all.iornflg(2, 4), field::lspcbef));
    EXPECT_FALSE(flagOn(all.iornflg(2, 3), field::lspcbef));
    EXPECT_EQ(all.irestflg(2, 4), 0);
    EXPECT_EQ(comudsp.kusrsh(2), 0);
    EXPECT_EQ(comnotes.lgrpshft, 0);
    EXPECT_EQ(all.iccol, c.endColumn);
}

// In X1-2p the second number replaces the first: a sum would give 6 - 2 = 4 points.
INSTANTIATE_TEST_SUITE_P(Values, UserSpaces,
                         ::testing::Values(SpaceCase{"X1.5", 1.5f * kHead, 5}, SpaceCase{"X-2p", -2.0f, 5},
                                           SpaceCase{"XB.5", 0.5f * kHead, 5}, SpaceCase{"X+3", 3.0f * kHead, 4},
                                           SpaceCase{"X1-2p", -2.0f, 6}));

TEST(UserShifts, ASingleShiftMarksTheNextNote) {
    test::ReaderHarness h;
    ASSERT_EQ(readShift(h, "X-3pS c4 /\n", 3), -1) << h.console();
    ASSERT_EQ(comudsp.kusrsh(2), 1);
    EXPECT_FLOAT_EQ(comudsp.usrsh(2, 1), -3.0f);
    EXPECT_TRUE(flagOn(all.irestflg(2, 4), field::lshft1));
    EXPECT_FALSE(flagOn(all.irestflg(2, 4), field::lshftbeg));
    EXPECT_EQ(comudsp.nusrsp, 0);
    EXPECT_EQ(all.iornflg(2, 4), 0);
    EXPECT_EQ(all.iccol, 6);
}

TEST(UserShifts, AGroupShiftOpensAtTheNextNoteAndClosesAtTheLastOne) {
    test::ReaderHarness h;
    ASSERT_EQ(readShift(h, "X2: c4 /\n", 3), -1) << h.console();
    EXPECT_EQ(comnotes.lgrpshft, 1);
    EXPECT_TRUE(flagOn(all.irestflg(2, 4), field::lshftbeg));
    ASSERT_EQ(comudsp.kusrsh(2), 1);
    EXPECT_FLOAT_EQ(comudsp.usrsh(2, 1), 2.0f * kHead);

    // The closing symbol follows note 6, so the mark goes on note 6 itself, and no second shift is
    // listed.
    ASSERT_EQ(readShift(h, "X: d4 /\n", 6), -1) << h.console();
    EXPECT_EQ(comnotes.lgrpshft, 0);
    EXPECT_TRUE(flagOn(all.irestflg(2, 6), field::lshftend));
    EXPECT_FALSE(flagOn(all.irestflg(2, 7), field::lshftend));
    EXPECT_EQ(comudsp.kusrsh(2), 1);
    EXPECT_EQ(comudsp.nusrsp, 0);
}

// With ip = 0 there is no earlier note to take the closing mark, so it moves to note 1. A space
// goes on ip + 1, which is note 1 already.
TEST(UserShifts, BeforeTheFirstNoteTheClosingMarkGoesOnNoteOne) {
    test::ReaderHarness h;
    ASSERT_EQ(readShift(h, "X: c4 /\n", 0), -1) << h.console();
    EXPECT_TRUE(flagOn(all.irestflg(2, 1), field::lshftend));
    ASSERT_EQ(readShift(h, "X1 c4 /\n", 0), -1) << h.console();
    EXPECT_TRUE(flagOn(all.iornflg(2, 1), field::lspcbef));
}

TEST(UserShifts, AnythingWithPChangesNothing) {
    for (const char* symbol : {"XP2", "XP:", "X2P", "XPS-1"}) {
        test::ReaderHarness h;
        const std::string s(symbol);
        ASSERT_EQ(readShift(h, s + " c4 /\n", 3), -1) << symbol;
        // The symbol is still stepped over: after XP2 the cursor stands on column 4.
        EXPECT_EQ(all.iccol, static_cast<int>(s.size()) + 1) << symbol;
        EXPECT_EQ(comudsp.nusrsp, 0) << symbol;
        EXPECT_EQ(comudsp.kusrsh(2), 0) << symbol;
        EXPECT_EQ(all.irestflg(2, 4), 0) << symbol;
        EXPECT_EQ(all.iornflg(2, 4), 0) << symbol;
    }
}

TEST(UserSpaces, InsideAnXtupletTakeTheTimeOfTheNoteRead) {
    test::ReaderHarness h;
    // The second note of a triplet of quarters (a half note's time), one note doubled so far.
    XtupletContext tuplet{.ntup = 3, .ktup = 2, .idurcode = 2, .dotq = 'x', .ndoubled = 1};
    ASSERT_EQ(readShift(h, "X1 c4 /\n", 3, tuplet), -1) << h.console();
    // One note before this one and one extra third for the doubling put it two thirds into the
    // group: 40 + 21.33 = 61.33.
    EXPECT_FLOAT_EQ(comudsp.tusrsp(1), 40.0f + 2.0f / 3.0f * 32.0f);
}

// The shift list holds 20 entries for the voice and the space list 50. One more must stop the run
// with the list's name on the console and leave the count at its limit.
TEST(UserShiftsCapacity, TheListsAreRefusedPastTheirEnd) {
    {
        test::ReaderHarness h;
        for (int i = 1; i <= 20; ++i) ASSERT_EQ(readShift(h, "X1S c4 /\n", 3), -1) << i;
        EXPECT_EQ(readShift(h, "X1S c4 /\n", 3), 1);
        EXPECT_NE(h.console().find("usrsh"), std::string::npos) << h.console();
        EXPECT_EQ(comudsp.kusrsh(2), 20);
    }
    {
        test::ReaderHarness h;
        for (int i = 1; i <= 50; ++i) ASSERT_EQ(readShift(h, "X1 c4 /\n", 3), -1) << i;
        EXPECT_EQ(readShift(h, "X1 c4 /\n", 3), 1);
        EXPECT_NE(h.console().find("usrsp"), std::string::npos) << h.console();
        EXPECT_EQ(comudsp.nusrsp, 50);
    }
}

}  // namespace
}  // namespace zvk
