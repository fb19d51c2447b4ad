// Accidental macros and chord notes: names, offsets, big and cautionary forms, heads, dots, arpeggios and MIDI keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "attachments/chords.hpp"
#include "attachments/marks.hpp"
#include "chord_fixture.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/midi_store.hpp"

namespace zvk {
namespace {

using test::ChordScene;
using test::lineText;

// One call of doacc. iaccsh comes in with 107 already taken off, so -107 is an empty shift field.
// An 8 added to the code asks for the big form.
struct AccCase {
    int iaccsh;
    int iaccvsh;
    int code;
    int level;
    bool caut;
    const char* text;
    int iaccshOut;
};

TEST(Doacc, Texts) {
    // Shifts are in twentieths: 95 - 107 = -12 gives \loffset{.60}, and 127 - 107 = 20 gives
    // \roffset{1.00}. iaccshOut is the size without its sign, 12 and 20 here, and 0 when no shift
    // was set.
    const AccCase cases[] = {
        {-107, 0, 2, 29, false, "\\sh c", 0},
        {-107, 0, 1 + 8, 37, false, "\\bigfl{'d}", 0},
        {0, 0, 2, 29, true, "\\csh c", 0},
        {95 - 107, 0, 3, 29, false, "\\loffset{.60}{\\na c}", 12},
        {-21, 0, 6 + 8, 29, false, "\\loffset{1.05}{\\bigdsh c}", 21},
        {127 - 107, 0, 5, 29, false, "\\roffset{1.00}{\\dfl c}", 20},
        {-107, 34, 2, 29, false, "\\sh e", 0},  // two levels higher
    };
    for (const AccCase& c : cases) {
        ChordScene s;
        int iaccsh = c.iaccsh;
        std::string text;
        int len = -1;
        doacc(iaccsh, c.iaccvsh, text, len, c.code, c.level, 35, c.caut);
        EXPECT_EQ(text.substr(0, static_cast<std::size_t>(len)), c.text);
        EXPECT_EQ(iaccsh, c.iaccshOut) << c.text;
    }
}

TEST(Doacc, ShapelessCodesWriteNothing) {
    // The shift of -12 would call for an \loffset, so a length of 0 shows that no wrapper is left
    // around a missing accidental. The message masks off the 8, which is why 15 is reported as 7.
    for (const int code : {4, 7, 7 + 8}) {
        ChordScene s;
        int iaccsh = 95 - 107;
        std::string text = "x";
        int len = -1;
        doacc(iaccsh, 0, text, len, code, 29, 35, false);
        EXPECT_EQ(len, 0);
        EXPECT_EQ(comoct.ioctave, 0);
        EXPECT_EQ(s.h.console(), " bad accidental:  " + std::to_string(code & 7) + "\n");
        EXPECT_FALSE(accidentalWritten(code));
    }
    EXPECT_TRUE(accidentalWritten(6 + 8));
}

TEST(Accsym, Names) {
    // The last pair carries the 8 of the big form and must give the same name as plain 2.
    const std::pair<int, const char*> cases[] = {{1, "fl"}, {2, "sh"}, {3, "na"}, {5, "dfl"}, {6, "dsh"}, {8 + 2, "sh"}};
    for (const auto& [code, name] : cases) {
        std::string sym;
        int len = 0;
        accsym(code, sym, len);
        EXPECT_EQ(sym.substr(0, static_cast<std::size_t>(len)), name);
    }
}

// Chord notes written after a storing set-up.
class Docrd : public ::testing::Test {
protected:
    // precrd has to run first with storing on, because docrd relies on the head sides and
    // accidental shifts it leaves in the records. Both work on the global records, so the result
    // belongs to the scene set up last, not necessarily to the member s. The line starts empty at
    // each call.
    std::string write(int idur = 16, bool isdotxtup = false, char stem = 'u') {
        int room = 0;
        precrd(1, 1, stem, true, room);
        std::string line;
        int len = 0;
        docrd(1, 1, idur, 35, 1, 0.0f, line, len, isdotxtup);
        return lineText(line, len);
    }
    ChordScene s;
};

TEST_F(Docrd, SharpOnCBigAndPlain) {
    s.mainNote(33);
    s.chordNote(29, 2);
    EXPECT_EQ(write(), "\\bigsh c\\zq c");
    EXPECT_TRUE(commidi.iscrdacc);
    EXPECT_FALSE(commidi.iscrdcol);

    ChordScene t;
    // A huge wbigacc is enough to turn the same chord from the big sharp to the plain one.
    spfacs.wbigacc = 1.0e6f;
    t.mainNote(33);
    t.chordNote(29, 2);
    EXPECT_EQ(write(), "\\sh c\\zq c");
}

TEST_F(Docrd, SecondWithTheMainNoteAboveIsWrittenAtItsLevel) {
    // Levels 30 and 29 are a second under an upward stem, so precrd exchanges the two heads.
    s.mainNote(30);
    s.chordNote(29, 2);
    // The head at the main note's level on the right, the sharp at its own level.
    EXPECT_EQ(write(), "\\bigsh c\\rq d");
}

TEST_F(Docrd, HeadMacros) {
    struct Case {
        int idur;
        bool dd;
        bool dotxtup;
        const char* text;
    };
    // A quarter is 16, so 24 is dotted and 28 double-dotted; 96 is a dotted whole note. In the row
    // with dotxtup the duration stays 16 and the dot comes from the argument alone.
    const Case cases[] = {{16, false, false, "\\zq c"},  {32, false, false, "\\zh c"},   {64, false, false, "\\zw c"},
                          {24, false, false, "\\zqp c"}, {28, true, false, "\\zqpp c"}, {16, false, true, "\\zqp c"},
                          {96, false, false, "\\zwp c"}, {128, false, false, "\\zbreve c"}};
    for (const Case& c : cases) {
        ChordScene t;
        t.mainNote(33);
        t.chordNote(29);
        // This must follow mainNote, which sets marknote to 0 and would wipe the flag. A new scene
        // for each case keeps it from reaching the next one.
        if (c.dd) setFlag(all.marknote(1, 1), field::lddot);
        EXPECT_EQ(write(c.idur, c.dotxtup), c.text);
    }
    ChordScene b;
    b.mainNote(30);
    b.chordNote(29);
    EXPECT_EQ(write(128), "\\zbreve d");  // the exchanged head, still a breve
}

TEST_F(Docrd, HiddenAndShapelessAccidentals) {
    s.mainNote(33);
    const int k = s.chordNote(29, 2);
    // The first sharp is hidden by its flag and the second code has no shape. Both heads are still
    // written, and neither note may set iscrdacc.
    setFlag(comtrill.icrdword(k), field::crdnoprt);
    s.chordNote(36, 7);
    EXPECT_EQ(write(), "\\zq c\\zq{'c}");
    EXPECT_FALSE(commidi.iscrdacc);
    EXPECT_NE(s.h.console().find("bad accidental:  7"), std::string::npos);
}

TEST_F(Docrd, OptionAdLowersTheDotOfAHeadOnALine) {
    // The dot is lowered here with the option on and two voices on the staff. Level 30 is an odd
    // distance from 35, so only the g gets the redefinition in front.
    comarp.idotdn2v = 1;
    commvl.nvmx(1) = 2;
    s.mainNote(38);
    s.chordNote(33);  // on a line (33 - 35 even)
    s.chordNote(30);  // in a space
    const std::string dot = "\\makeatletter\\def\\C@Point#1#2{\\ZVKpt{-2.0}{.0}0}\\makeatother";
    EXPECT_EQ(write(24), dot + "\\zqp g\\zqp d");
}

TEST_F(Docrd, SignedDotShiftStaysInItsField) {
    comarp.idotdn2v = 1;
    commvl.nvmx(1) = 2;
    s.mainNote(38);
    const int k = s.chordNote(33);
    setFlag(comtrill.icrdword(k), field::crdhasdot);
    // The stored -45 stands for -4.5, and the lowering by 2.0 for a head on a line makes the -6.5
    // in the text.
    storeValue(comtrill.icrdsh(k), field::crddotdy, -45);
    storeValue(comtrill.icrdsh(k), field::crddotdx, 0);
    setField(comtrill.icrdsh(k), field::crdaccdy, 33);
    // Taken once all fields are set, so the comparison shows that the lowered dot is not stored
    // back and that the accidental's 33 in the same word survives.
    const std::int32_t before = comtrill.icrdsh(k);
    EXPECT_EQ(write(24), "\\makeatletter\\def\\C@Point#1#2{\\ZVKpt{-6.5}{.0}0}\\makeatother\\zqp g");
    EXPECT_EQ(comtrill.icrdsh(k), before);
}

TEST_F(Docrd, ArpeggioAcrossTheChord) {
    s.mainNote(29);
    setFlag(all.iornflg(1, 1), BitField{1, 27});
    comarp.narpeg = 0;
    std::string line;
    int len = 0;
    // The arpeggio is opened by the main note and closed by the chord note, so this call must come
    // before docrd. It adds no text itself: the macro appears in the same line only when docrd
    // reaches the flagged chord note.
    putarp(0.0f, 1, 1, 29, 35, line, len);  // the main note registers it
    const int k = s.chordNote(33);
    setFlag(comtrill.icrdword(k), field::crdarp);
    int room = 0;
    precrd(1, 1, 'u', true, room);
    docrd(1, 1, 16, 35, 1, 0.0f, line, len, false);
    EXPECT_EQ(lineText(line, len), "\\arpeggio{-3}3\\zq g");
}

TEST_F(Docrd, ChordKeysGoToTheMidiWriter) {
    commidi.ismidion = true;
    s.mainNote(33);
    s.chordNote(29, 2);
    // Hiding this note's accidental must not drop its key. The count is 2 because the main note is
    // not among the chord keys.
    const int k = s.chordNote(31);
    setFlag(comtrill.icrdword(k), field::crdnoprt);
    write();
    EXPECT_EQ(commidi.ncrdmid, 2);
    EXPECT_EQ(commidi.mcrdpitch(1), 61);  // c sharp
    EXPECT_EQ(commidi.mcrdpitch(2), 64);  // e
}

TEST_F(Docrd, TooManyChordNotesForMidi) {
    commidi.ismidion = true;
    s.mainNote(20);
    // The levels 22, 24 and so on are two apart, which keeps seconds and their head exchanges out
    // of the test.
    for (int i = 1; i <= 21; ++i) s.chordNote(20 + 2 * i);
    EXPECT_EQ(test::stopStatus([&] { write(); }), 1);
    EXPECT_NE(s.h.console().find("\n 21 chord notes is too many for midi processor\n"), std::string::npos);
}

TEST(Chkarp, FlagsOfTheMainNotesChordNotesOnly) {
    ChordScene s;
    s.mainNote(30);
    s.mainNote(30, 0, 1, 2);
    s.chordNote(33, 0, 1, 1);
    // This note has a sharp, but a hidden one, so it must not count for main note 1. The sharp and
    // arpeggio on the next note belong to main note 2 and must not count either.
    const int hidden = s.chordNote(34, 2, 1, 1);
    setFlag(comtrill.icrdword(hidden), field::crdnoprt);
    const int other = s.chordNote(35, 2, 1, 2);
    setFlag(comtrill.icrdword(other), field::crdarp);
    bool acc = false;
    bool arp = false;
    chkarp(1, 1, acc, arp);
    EXPECT_FALSE(acc);
    EXPECT_FALSE(arp);
    chkarp(1, 2, acc, arp);
    EXPECT_TRUE(acc);
    EXPECT_TRUE(arp);
    // A caller has to set both flags to false before the first call; results gathered over several
    // notes are then joined.
    chkarp(1, 1, acc, arp);  // never cleared
    EXPECT_TRUE(acc && arp);
}

}  // namespace
}  // namespace zvk
