// The single-note writer: note and rest macros, dot texts, rest offsets, the running octave and figure drops.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "barwriter/notes_rests.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/deferred_values.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/per_note_store.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

constexpr BitField kParenOrnament{1, 13};  // the ornament ")"

// One staff with a treble clef (middle line 35), one line of music, the
// entry being written is note 1 of voice 1, the running octave is 0.
class Notex : public ::testing::Test {
protected:
    // Entry 1 and note 1 are linked both ways: ippos(1) leads from the entry to the note number
    // and jposnt in iposbm leads back to the entry. A test that writes another entry has to move
    // jposcur and fill ippos for it as well.
    void SetUp() override {
        compoi = Compoi{};
        all.nstaves = 1;
        commvl.nvmx(1) = 1;
        commvl.ivx = 1;
        all.iv = 1;
        comcc.levmidch(1, 1) = 35;
        comcc.levmidch(2, 1) = 35;
        all.jposcur = 1;
        all.ippos(1) = 1;
        setField(all.iposbm(1, 1), field::jposnt, 1);
        comoct.ioctave = 0;
        // System 3 selects the third column of ifigdrp. Both figure lines start from a drop of 4,
        // so a test can tell which of the two rows a note raised and which it left alone.
        all.isyscnt = 3;
        all.ifigdrp(1, 3) = 4;
        all.ifigdrp(2, 3) = 4;
    }

    // Sets note ip of voice ivx (previous words cleared).
    static void note(int level, int d, int ivx = 1, int ip = 1) {
        all.levnote(ivx, ip) = level;
        all.lennote(ivx, ip) = d;
        // Clearing the flag words keeps one loop case from leaking into the next. The word iposbm
        // is deliberately not among them, because it holds the link to the entry made in SetUp.
        // Flags must therefore be set after this call, not before it.
        all.marknote(ivx, ip) = 0;
        all.irestflg(ivx, ip) = 0;
        all.iaccflg(ivx, ip) = 0;
        all.iornflg(ivx, ip) = 0;
    }
    static void rest(int level, int d, int ivx = 1, int ip = 1) {
        note(level, d, ivx, ip);
        // The flag has to come after note(), which clears irestflg; set earlier, it would be wiped
        // and the entry written as a note.
        setFlag(all.irestflg(ivx, ip), field::lrest);
    }
    // Down means that lstemfix is set while lstemup is clear. This helper does not clear lstemup,
    // so it relies on a preceding note(); called after stemUp() on the same note it would leave
    // the stem up.
    static void stemDown(int ivx = 1, int ip = 1) { setFlag(all.marknote(ivx, ip), field::lstemfix); }
    static void stemUp(int ivx = 1, int ip = 1) {
        setFlag(all.marknote(ivx, ip), field::lstemfix);
        setFlag(all.marknote(ivx, ip), field::lstemup);
    }

    // The text notex hands back; its length must be the text's.
    static std::string write() {
        // The old text and the length of -1 show that notex replaces both outputs: appended text
        // or an untouched length would fail the comparisons that follow.
        std::string text = "stale text";
        int lnote = -1;
        notex(text, lnote);
        EXPECT_EQ(lnote, static_cast<int>(text.size())) << text;
        return text;
    }

    test::Harness h;
};

TEST_F(Notex, EveryPlainDurationHasItsOwnMacro) {
    struct Case { int d; const char* text; int lnote; };
    const Case cases[] = {{1, "\\ccccu c", 8}, {2, "\\cccu c", 7}, {4, "\\ccu c", 6},  {8, "\\cu c", 5},
                          {16, "\\qu c", 5},   {32, "\\hu c", 5},  {64, "\\wh c", 5},  {128, "\\breve c", 8}};
    for (const Case& c : cases) {
        note(29, c.d);
        std::string text;
        int lnote = 0;
        notex(text, lnote);
        EXPECT_EQ(text, c.text) << "duration " << c.d;
        EXPECT_EQ(lnote, c.lnote) << "duration " << c.d;
    }
    // Even the shortest plain notes leave the poi flag alone; the short dotted ones in the next
    // table raise it.
    EXPECT_EQ(compoi.ipoiused, 0);
    EXPECT_EQ(comoct.ioctave, 0);
}

TEST_F(Notex, WholeNotesAndBrevesTakeNoStemLetterEvenWithAForcedStem) {
    note(29, 64);
    stemDown();
    EXPECT_EQ(write(), "\\wh c");
    note(29, 128);
    stemUp();
    EXPECT_EQ(write(), "\\breve c");
}

TEST_F(Notex, OtherDurationsAreDottedNotesNamedByRange) {
    struct Case { int d; bool ddot; const char* text; int lnote; int poi; };
    // A dotted macro of base b serves durations from 1.5 b to just under 3 b. Base 2 takes 3 to 5
    // and base 4 takes 6 to 11, so 5 is still "\\cccup" while 6 is "\\ccup". The second p appears
    // in the rows that set lddot. The poi flag is expected below 12 and not from there on.
    const Case cases[] = {
        {3, false, "\\cccup c", 8, 1},  {5, false, "\\cccup c", 8, 1},    {6, false, "\\ccup c", 7, 1},
        {7, true, "\\ccupp c", 8, 1},   {11, false, "\\ccup c", 7, 1},    {12, false, "\\cup c", 6, 0},
        {14, true, "\\cupp c", 7, 0},   {23, false, "\\cup c", 6, 0},     {24, false, "\\qup c", 6, 0},
        {28, true, "\\qupp c", 7, 0},   {47, false, "\\qup c", 6, 0},     {48, false, "\\hup c", 6, 0},
        {56, true, "\\hupp c", 7, 0},   {95, false, "\\hup c", 6, 0},     {96, false, "\\whp c", 6, 0},
        {112, true, "\\whpp c", 7, 0},  {191, false, "\\whp c", 6, 0},    {192, false, "\\brevep c", 9, 0},
        {224, true, "\\brevepp c", 10, 0}};
    for (const Case& c : cases) {
        // Once raised, ipoiused stays raised, so without this reset the first short case would
        // make the later cases that expect 0 fail.
        compoi = Compoi{};
        note(29, c.d);
        if (c.ddot) setFlag(all.marknote(1, 1), field::lddot);
        std::string text;
        int lnote = 0;
        notex(text, lnote);
        EXPECT_EQ(text, c.text) << "duration " << c.d;
        EXPECT_EQ(lnote, c.lnote) << "duration " << c.d;
        EXPECT_EQ(compoi.ipoiused, c.poi) << "duration " << c.d;
    }
}

TEST_F(Notex, DottedSixteenthRecordsThePoiMacrosAndKeepsThemRecorded) {
    note(29, 6);
    EXPECT_EQ(write(), "\\ccup c");
    EXPECT_EQ(compoi.ipoiused, 1);
    note(29, 12);
    EXPECT_EQ(write(), "\\cup c");
    EXPECT_EQ(compoi.ipoiused, 1);
}

// Letters run from a to g within one octave: level 29 is c in octave 0, 34 to 40 belong to octave
// 1 and 41 to 47 to octave 2. The pitch gets one mark for each octave between it and the running
// one, which then moves along. From 0 to level 43 that is two marks; with no change the letter
// stands bare after a blank, which ends the macro name.
TEST_F(Notex, StemDownAndThePitchTextFollowTheRunningOctave) {
    note(36, 16);  // c an octave up, above the middle line
    EXPECT_EQ(write(), "\\ql{'c}");
    EXPECT_EQ(comoct.ioctave, 1);
    note(36, 28);
    setFlag(all.marknote(1, 1), field::lddot);
    EXPECT_EQ(write(), "\\qlpp c");
    note(29, 16);
    EXPECT_EQ(write(), "\\qu{`c}");
    EXPECT_EQ(comoct.ioctave, 0);
    note(43, 8);
    EXPECT_EQ(write(), "\\cl{''c}");
    EXPECT_EQ(comoct.ioctave, 2);
}

TEST_F(Notex, ForcedStemsOverrideTheDefaultDirection) {
    note(40, 16);
    stemUp();
    EXPECT_EQ(write(), "\\qu{'g}");
    // The note before left the running octave at 1, so this c in octave 0 needs a downward mark.
    note(29, 16);
    stemDown();
    EXPECT_EQ(write(), "\\ql{`c}");
}

TEST_F(Notex, TheRightParenthesisOrnamentRepeatsTheLetterOfADottedNote) {
    note(29, 24);
    setFlag(all.iornflg(1, 1), kParenOrnament);
    std::string text;
    int lnote = 0;
    notex(text, lnote);
    EXPECT_EQ(text, "\\qum c{c}");
    EXPECT_EQ(lnote, 9);

    // "m" wins over a double dot, and after a braced pitch the letter comes bare.
    note(36, 24);
    // Level 36 lies above the middle line, so the stem must be forced to get the u of the expected
    // macro.
    stemUp();
    setFlag(all.marknote(1, 1), field::lddot);
    setFlag(all.iornflg(1, 1), kParenOrnament);
    notex(text, lnote);
    EXPECT_EQ(text, "\\qum{'c}c");
    EXPECT_EQ(lnote, 9);

    // A short dotted note with "m" is still a poi macro.
    note(36, 6);
    // The running octave is now 1, so the pitch comes bare and its repeated letter goes into
    // braces, the reverse of the case before.
    setFlag(all.iornflg(1, 1), kParenOrnament);
    EXPECT_EQ(write(), "\\cclm c{c}");
    EXPECT_EQ(compoi.ipoiused, 1);

    // On a note that is not dotted the ornament changes nothing here.
    note(36, 16);
    setFlag(all.iornflg(1, 1), kParenOrnament);
    EXPECT_EQ(write(), "\\ql c");
}

TEST_F(Notex, AChordHeadMovedRightIsWrittenALevelLowerAndOneMovedLeftALevelHigher) {
    struct Case { bool right; bool left; const char* text; };
    // Stored on the middle line (b): stem down; a level lower the stem goes up.
    const Case cases[] = {{false, false, "\\ql{'b}"}, {true, false, "\\qu{'a}"},
                          {false, true, "\\ql{'c}"}, {true, true, "\\qu{'a}"}};
    for (const Case& c : cases) {
        // Each row expects an octave mark, which appears only if the running octave starts at 0
        // again.
        comoct.ioctave = 0;
        note(35, 16);
        if (c.right) setFlag(all.iaccflg(1, 1), field::lheadrx);
        if (c.left) setFlag(all.iaccflg(1, 1), field::lheadlx);
        EXPECT_EQ(write(), c.text) << "right " << c.right << " left " << c.left;
    }
}

TEST_F(Notex, TheNoteIsTheEntryBeingWrittenAndItsStaffGivesTheStemRule) {
    // Staff 1 has two lines; voice 2 (its second line) is note 2 of the
    // bar's entry 3. Second lines take stems up, first lines stems down.
    commvl.nvmx(1) = 2;
    commvl.ivx = 2;
    all.jposcur = 3;
    all.ippos(3) = 2;
    // Note 1 differs in level and duration from note 2, so taking the wrong note of the voice
    // would show in the text.
    note(22, 8, 2, 1);
    note(40, 16, 2, 2);
    EXPECT_EQ(write(), "\\qu{'g}");
    commvl.ivx = 1;
    all.ippos(3) = 1;
    // Level 22 lies below the middle line, yet the first of two lines gets its stem down. The
    // running octave falls from 1 to -1, hence the two marks.
    note(22, 16, 1, 1);
    EXPECT_EQ(write(), "\\ql{``c}");
}

TEST_F(Notex, TheMiddleLineIsTheClefInForceAtTheNote) {
    // A bass clef from time 16 on: the note at that time is written in
    // capitals and its stem follows the bass clef's middle line (23).
    comcc.nclefch(1) = 2;
    comcc.tclefch(1, 1) = 0.0f;
    comcc.tclefch(1, 2) = 16.0f;
    comcc.levmidch(1, 2) = 23;
    all.jposcur = 2;
    all.ippos(2) = 1;
    all.tpos(2) = 16.0f;
    // The link from the note back to its entry must follow jposcur to entry 2, whose time of 16 is
    // where the bass clef begins.
    setField(all.iposbm(1, 1), field::jposnt, 2);
    note(22, 16);
    EXPECT_EQ(write(), "\\qu{`C}");
}

TEST_F(Notex, ShortRestsByDurationWithTheirDots) {
    struct Case { int d; const char* text; };
    // Dots of rests follow from the duration alone; no lddot is set here. Unlike a note, a rest of
    // 5 counts as a dotted 4. The values 7 and 14 are 1.75 times 4 and 8 and get two dots. 15 is
    // past 14, so it takes the double-dotted form of the next size, 16.
    const Case cases[] = {{1, "\\qqs"},  {2, "\\hs"},   {3, "\\hsp"},   {4, "\\qs"},   {5, "\\qsp"},
                          {6, "\\qsp"},  {7, "\\qspp"}, {8, "\\ds"},    {9, "\\dsp"},  {12, "\\dsp"},
                          {14, "\\dspp"}, {15, "\\qppp"}, {16, "\\qp"}, {24, "\\qpp"}, {28, "\\qppp"}};
    for (const Case& c : cases) {
        rest(0, c.d);
        EXPECT_EQ(write(), c.text) << "duration " << c.d;
        rest(100, c.d);  // an offset rest without offset
        EXPECT_EQ(write(), c.text) << "duration " << c.d << " at 100";
    }
    EXPECT_EQ(compoi.ipoiused, 0);
    EXPECT_EQ(comoct.ioctave, 0);
}

TEST_F(Notex, ShortRestsRaisedOrLoweredByTheirOffset) {
    struct Case { int level; int d; const char* text; int lnote; };
    // The offset is the level minus 100, so 104 raises by 4 and 97 lowers by 3; a small level such
    // as 4 is the offset itself. Dotted rests are wrapped in an \hbox because TeX's \raise and
    // \lower move a single box.
    const Case cases[] = {{104, 16, "\\raise4\\internote\\qp", 20},
                          {97, 16, "\\lower3\\internote\\qp", 20},
                          {103, 8, "\\raise3\\internote\\ds", 20},
                          {96, 12, "\\lower4\\internote\\hbox{\\dsp}", 28},
                          {102, 24, "\\raise2\\internote\\hbox{\\qpp}", 28},
                          {85, 28, "\\lower15\\internote\\hbox{\\qppp}", 30},
                          {109, 4, "\\raise9\\internote\\qs", 20},
                          {110, 1, "\\raise10\\internote\\qqs", 22},
                          {112, 16, "\\raise12\\internote\\qp", 21},
                          {80, 2, "\\lower20\\internote\\hs", 21},
                          {4, 16, "\\raise4\\internote\\qp", 20}};
    for (const Case& c : cases) {
        rest(c.level, c.d);
        std::string text;
        int lnote = 0;
        notex(text, lnote);
        EXPECT_EQ(text, c.text) << "level " << c.level << " duration " << c.d;
        EXPECT_EQ(lnote, c.lnote) << "level " << c.level << " duration " << c.d;
    }
}

TEST_F(Notex, LongRestsWithoutOffset) {
    struct Case { int d; const char* text; };
    // The values 29, 57 and 113 are one past the double-dotted 28, 56 and 112, so each moves on to
    // the next larger rest with two dots. The breve is the largest size, which is why 256 is still
    // "\\PAuse".
    const Case cases[] = {{29, "\\hpausepp"}, {32, "\\hpause"},  {48, "\\hpausep"}, {56, "\\hpausepp"},
                          {57, "\\pausepp"},  {64, "\\pause"},   {96, "\\pausep"},  {112, "\\pausepp"},
                          {113, "\\PAusepp"}, {128, "\\PAuse"},  {192, "\\PAusep"}, {224, "\\PAusepp"},
                          {256, "\\PAuse"}};
    for (const Case& c : cases) {
        rest(100, c.d);
        EXPECT_EQ(write(), c.text) << "duration " << c.d;
    }
}

TEST_F(Notex, LongRestsWithAnOffsetAreLiftedByHalfOfIt) {
    struct Case { int level; int d; const char* text; };
    // Half the offset is cut toward zero: 95 means -5 and gives -2, while both 99 and 101 give 0.
    // A single digit follows the macro name directly; a negative or two-digit number needs braces.
    const Case cases[] = {{95, 32, "\\lifthpause{-2}"},    {104, 48, "\\lifthpausep2"},
                          {104, 56, "\\lifthpausepp2"},    {104, 64, "\\liftpause2"},
                          {97, 64, "\\liftpause{-1}"},     {101, 64, "\\liftpause0"},
                          {99, 64, "\\liftpause0"},        {93, 64, "\\liftpause{-3}"},
                          {118, 96, "\\liftpausep9"},      {124, 112, "\\liftpausepp{12}"},
                          {80, 128, "\\liftPAuse{-10}"},   {106, 40, "\\liftPAusep3"},
                          {106, 29, "\\liftPAusep3"},      {106, 192, "\\liftPAusep3"}};
    for (const Case& c : cases) {
        rest(c.level, c.d);
        EXPECT_EQ(write(), c.text) << "level " << c.level << " duration " << c.d;
    }
}

TEST_F(Notex, FullBarRestsAreWholeRestsCentredUnlessOptionO) {
    // By its duration alone, 48 would be a dotted half rest. The lbarrest flag overrides that and
    // makes it a whole rest.
    rest(0, 48);  // a full bar of 3/4
    setFlag(all.marknote(1, 1), field::lbarrest);
    EXPECT_EQ(write(), "\\pausc");
    setFlag(all.irestflg(1, 1), field::lnocentr);
    EXPECT_EQ(write(), "\\pause");

    // rest() has cleared lnocentr, so it is the offset that replaces the centred form here: 6 is
    // halved to 3.
    rest(106, 48);
    setFlag(all.marknote(1, 1), field::lbarrest);
    EXPECT_EQ(write(), "\\liftpause3");

    // Option o alone, on a whole rest that is not a full-bar rest.
    rest(0, 64);
    setFlag(all.irestflg(1, 1), field::lnocentr);
    EXPECT_EQ(write(), "\\pause");
}

TEST_F(Notex, BlankRestsAreSkipsWhateverTheirDurationAndLevel) {
    struct Case { int level; int d; bool barrest; };
    // The last row has duration 0, which stops the run for a visible rest. The blank flag must
    // therefore be handled before the duration is examined.
    const Case cases[] = {{0, 16, false}, {104, 16, false}, {95, 12, false}, {0, 64, true}, {106, 0, false}};
    for (const Case& c : cases) {
        rest(c.level, c.d);
        setFlag(all.marknote(1, 1), field::lblank);
        if (c.barrest) setFlag(all.marknote(1, 1), field::lbarrest);
        std::string text;
        int lnote = 0;
        notex(text, lnote);
        EXPECT_EQ(text, "\\sk") << "level " << c.level << " duration " << c.d;
        EXPECT_EQ(lnote, 3);
    }
}

TEST_F(Notex, RestsLeaveTheOctaveThePoiFlagAndTheFigureDropAlone) {
    all.lfigon = 1;
    all.lfignote(1, 1) = 1;
    comoct.ioctave = 2;
    // A note of duration 6 would raise the poi flag, and figures are switched on, so the unchanged
    // values below come from this entry being a rest.
    rest(0, 6);
    EXPECT_EQ(write(), "\\qsp");
    EXPECT_EQ(comoct.ioctave, 2);
    EXPECT_EQ(compoi.ipoiused, 0);
    EXPECT_EQ(all.ifigdrp(1, 3), 4);
}

TEST_F(Notex, ARestOfNoDurationIsAnInternalError) {
    rest(0, 0);
    EXPECT_EQ(test::stopStatus([] { write(); }), 1);
    EXPECT_EQ(h.console(), " Problem in log2(): argument 0 is not positive\n");
}

TEST_F(Notex, ALowNoteUnderFiguresRaisesTheFigureDropOfItsSystem) {
    all.lfigon = 1;
    all.lfignote(1, 1) = 1;
    struct Case { int level; int d; bool down; int before; int after; };
    // The drop needed is the middle line minus the lowest point of the note. Stem down: 35 - (26 -
    // 6) = 15; stem up or no stem: 35 - 26 = 9. For level 40 with stem down it is 35 - 34 = 1,
    // less than the 4 already held.
    const Case cases[] = {
        {26, 16, true, 4, 15},   // the stem's end lies 6 levels below the head
        {26, 16, false, 4, 9},   // stem up: the head is the lowest point
        {26, 48, true, 4, 15},   // a dotted half has a stem
        {26, 64, true, 4, 9},    // a whole note has none
        {26, 16, true, 20, 20},  // the drop only grows
        {40, 16, true, 4, 4},    // high enough: no change
    };
    for (const Case& c : cases) {
        all.ifigdrp(1, 3) = c.before;
        note(c.level, c.d);
        if (c.down) stemDown();
        write();
        EXPECT_EQ(all.ifigdrp(1, 3), c.after) << "level " << c.level << " duration " << c.d << " down " << c.down;
        EXPECT_EQ(all.ifigdrp(2, 3), 4);
    }
}

TEST_F(Notex, TheFigureDropRoundsHalvesAwayFromZero) {
    all.lfigon = 1;
    all.lfignote(1, 1) = 1;
    // Half a level in the stem length produces the tie: the stem ends at 26 - 6.5 = 19.5. Cutting
    // off the fraction of the result would give 15 instead of 16.
    all.stemdef = 6.5f;
    note(26, 16);
    stemDown();
    write();
    EXPECT_EQ(all.ifigdrp(1, 3), 16);  // 35 - 19.5 = 15.5
}

TEST_F(Notex, NoFigureDropWithoutFiguresAtTheNoteOfItsLine) {
    note(26, 16);
    stemDown();
    all.lfignote(1, 1) = 1;
    write();  // figures are off in the piece
    EXPECT_EQ(all.ifigdrp(1, 3), 4);

    all.lfigon = 1;
    // Figures are now on for the piece, but the mark sits in the row of the other figure line.
    // Both the switch and the mark of the voice's own line are required.
    all.lfignote(1, 1) = 0;
    all.lfignote(2, 1) = 1;  // a mark of the other figure line, which voice 1 is not
    write();
    EXPECT_EQ(all.ifigdrp(1, 3), 4);
    EXPECT_EQ(all.ifigdrp(2, 3), 4);
}

TEST_F(Notex, TheSecondFigureVoiceRaisesTheSecondDropAlsoOnASecondLine) {
    all.lfigon = 1;
    commvl.nvmx(1) = 2;
    commvl.ivx = 2;  // second line of staff 1: stems up
    // Making voice 2 the second figure voice directs its note to row 2 of lfignote and ifigdrp.
    // With the stem up the head is lowest: 35 - 20 = 15.
    comfig.ivxfigb = 2;
    all.lfignote(2, 1) = 1;
    note(20, 16, 2, 1);
    write();
    EXPECT_EQ(all.ifigdrp(2, 3), 15);
    EXPECT_EQ(all.ifigdrp(1, 3), 4);
}

TEST_F(Notex, TheSecondFigureVoiceIsMeasuredAgainstItsOwnStaff) {
    all.lfigon = 1;
    all.nstaves = 2;
    commvl.nvmx(2) = 1;
    commvl.ivx = 2;
    all.iv = 2;
    // The drop is 23 - 15 = 8; measured against the first staff's middle line it would be 20.
    comcc.levmidch(2, 1) = 23;  // bass clef on staff 2
    comfig.ivxfigb = 2;
    all.lfignote(2, 1) = 1;
    // Level 15 lies in octave -2, so starting there leaves the pitch without marks.
    comoct.ioctave = -2;
    note(15, 16, 2, 1);
    EXPECT_EQ(write(), "\\qu C");
    EXPECT_EQ(all.ifigdrp(2, 3), 8);
    EXPECT_EQ(all.ifigdrp(1, 3), 4);
}

TEST_F(Notex, AFigureDropOutsideTheSystemTableEndsTheRun) {
    all.lfigon = 1;
    all.lfignote(1, 1) = 1;
    // System 0 is just below the first valid entry, so the raise must stop with the capacity
    // message before it touches the table.
    all.isyscnt = 0;
    note(26, 16);
    EXPECT_EQ(test::stopStatus([] { write(); }), 1);
    EXPECT_EQ(h.console(), " Capacity exceeded: table ifigdrp holds entries 1 to 128, entry 0 was asked for\n");
}

}  // namespace
}  // namespace zvk
