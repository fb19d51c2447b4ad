// Arpeggios, breath marks and caesuras, figures, user shifts and dot shifts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "attachments/marks.hpp"
#include "chord_fixture.hpp"

namespace zvk {
namespace {

using test::ChordScene;
using test::lineText;

// Checks the writers of small marks around notes by filling their global records and comparing the
// text appended to a line. Line holds the two output values these writers share, the string and
// its used length, and text() shows the used part. Putarp needs two calls at the same time, since
// the first registers an arpeggio and the second draws it; putshft likewise works as a start
// followed by its undo. The other writers finish in one call, though putfig also moves the
// caller's figure index.
struct Line {
    std::string texlineq;
    int lentexln = 0;
    std::string text() const { return lineText(texlineq, lentexln); }
};

TEST(Putarp, OneVoice) {
    // The first number is the lower level - 35 + 3, so 29 gives -3. The second is half the span
    // plus one: 29 to 33 gives 4 / 2 + 1 = 3. An odd span such as 29 to 34 is cut to the same 3
    // but needs \raisearp.
    const std::tuple<int, int, const char*> cases[] = {
        {29, 33, "\\arpeggio{-3}3"}, {29, 34, "\\raisearp{-3}3"}, {35, 43, "\\arpeggio35"}, {20, 44, "\\arpeggio{-12}{13}"}};
    for (const auto& [a, b, text] : cases) {
        ChordScene s;
        Line l;
        putarp(8.0f, 1, 2, a, 35, l.texlineq, l.lentexln);
        EXPECT_EQ(l.lentexln, 0);
        EXPECT_EQ(comarp.narpeg, 1);
        // The time is stored with 0.0005 added. Once the second note has drawn the arpeggio, -1
        // closes the entry so that no later note can match it.
        EXPECT_FLOAT_EQ(comarp.tarp(1), 8.0005f);
        putarp(8.0f, 1, 2, b, 35, l.texlineq, l.lentexln);
        EXPECT_EQ(l.text(), text);
        EXPECT_EQ(comarp.tarp(1), -1.0f);
    }
}

TEST(Putarp, AcrossVoicesAThirdNoteRegistersAgain) {
    ChordScene s;
    comarp.xintstf = 10.0f;
    Line l;
    putarp(0.0f, 1, 1, 29, 35, l.texlineq, l.lentexln);
    putarp(0.0f, 2, 1, 20, 23, l.texlineq, l.lentexln);
    // s = 29 - 20 - 35 + 3, n = 20 - s - 23 + 4.
    EXPECT_EQ(l.text(), "\\raisearp{-23}{12}");
    // The time is the same, but the first entry is closed, so this note opens entry 2 and leaves
    // the text alone.
    putarp(0.0f, 3, 1, 25, 23, l.texlineq, l.lentexln);
    EXPECT_EQ(comarp.narpeg, 2);
    EXPECT_EQ(l.text(), "\\raisearp{-23}{12}");
}

TEST(Putarp, CrossVoiceBelowTheFirstDrawsNothing) {
    ChordScene s;
    comarp.xintstf = 10.0f;
    Line l;
    putarp(0.0f, 2, 1, 20, 23, l.texlineq, l.lentexln);
    putarp(0.0f, 1, 1, 29, 35, l.texlineq, l.lentexln);  // n = 29 - (20 - 20 - 23 + 3) - 35 + 4 = 18
    EXPECT_EQ(l.text(), "\\raisearp{-20}9");
    ChordScene t;
    comarp.xintstf = 10.0f;
    Line m;
    putarp(0.0f, 1, 1, 60, 35, m.texlineq, m.lentexln);
    // A second voice far below the first makes n negative. The entry is still closed although
    // nothing is drawn.
    putarp(0.0f, 2, 1, 10, 23, m.texlineq, m.lentexln);  // n = 10 - 18 - 23 + 4 < 1
    EXPECT_EQ(m.lentexln, 0);
    EXPECT_EQ(comarp.tarp(1), -1.0f);
}

TEST(Putarp, ShiftsAndTheBarsCapacity) {
    ChordScene s;
    // Two shift records of one voice differ in their note number, so this shows that the lookup
    // uses the note as well. They apply to notes 3 and 4 below.
    comarpshift.narpsh = 2;
    comarpshift.ivxarpsh(1) = 1;
    comarpshift.iparpsh(1) = 3;
    comarpshift.xarpsh(1) = 1.5f;
    comarpshift.ivxarpsh(2) = 1;
    comarpshift.iparpsh(2) = 4;
    comarpshift.xarpsh(2) = 12.0f;
    Line l;
    putarp(4.0f, 1, 3, 35, 35, l.texlineq, l.lentexln);
    putarp(4.0f, 1, 3, 43, 35, l.texlineq, l.lentexln);
    EXPECT_EQ(l.text(), "\\loffset{1.5}{\\arpeggio35}");
    Line m;
    putarp(6.0f, 1, 4, 35, 35, m.texlineq, m.lentexln);
    putarp(6.0f, 1, 4, 43, 35, m.texlineq, m.lentexln);
    EXPECT_EQ(m.text(), "\\loffset{12.0}{\\arpeggio35}");
    // The times 9 to 108 all differ, so every call registers a new start and none completes an
    // earlier one. With the two closed entries that makes 102.
    for (int i = 1; i <= 100; ++i) putarp(8.0f + static_cast<float>(i), 1, 5, 35, 35, m.texlineq, m.lentexln);
    EXPECT_EQ(comarp.narpeg, 102);
}

// Shifts go in as raw field values: the vertical one with 32 added, the horizontal one in tenths
// with 128 added. A raw 0 means no shift, not -32 or -128.
std::int32_t mark(int ivx, int ip, int dy, int dx, bool breath) {
    std::int32_t w = 0;
    setField(w, field::cbivx, ivx);
    setField(w, field::cbip, ip);
    setField(w, field::cbdy, dy);
    setField(w, field::cbdx, dx);
    if (breath) setFlag(w, field::cbbreath);
    return w;
}

TEST(Putcb, BreathMarksAndCaesuras) {
    ChordScene s;
    comcb.ncbmark = 4;
    // The record of voice 2 for the same note comes first, so a search by note alone would stop at
    // the wrong one.
    comcb.icbmark(1) = mark(2, 1, 0, 0, true);
    comcb.icbmark(2) = mark(1, 1, 0, 0, true);
    // 30 - 32 = -2 vertically, and (143 - 128) / 10 = 1.5 horizontally.
    comcb.icbmark(3) = mark(1, 2, 30, 143, false);
    comcb.icbmark(4) = mark(1, 70, 35, 118, true);
    const std::pair<int, const char*> cases[] = {
        {1, "\\pbreath00"}, {2, "\\pcaesura{-2}{1.5}"}, {70, "\\pbreath3{-1.0}"}};
    for (const auto& [ip, text] : cases) {
        std::string cb;
        int len = 0;
        putcb(1, ip, cb, len);
        EXPECT_EQ(cb.substr(0, static_cast<std::size_t>(len)), text);
    }
    comcb.icbmark(1) = mark(1, 5, 32 - 12, 128 - 120, false);
    std::string cb;
    int len = 0;
    putcb(1, 5, cb, len);
    EXPECT_EQ(cb.substr(0, static_cast<std::size_t>(len)), "\\pcaesura{-12}{-12.0}");
    EXPECT_EQ(test::stopStatus([&] { putcb(1, 9, cb, len); }), 1);
    EXPECT_EQ(s.h.console(), " Error in putbc, Call Dr. Yav\n");
    EXPECT_EQ(s.h.log(), "Error in putbc, Call Dr. Yav\n");
}

struct FigCase {
    int line;
    const char* fig;
    int up;
    float off;
    const char* text;
};

TEST(Putfig, Columns) {
    const FigCase cases[] = {
        {1, "64", 0, 0.0f, "\\Figu0{6}\\Figu4{4}"},
        {1, "#6", 0, 0.0f, "\\Figu{-1}{\\fsmsh}\\Figu0{6}"},
        {1, "_6", 0, 0.0f, "\\Figu4{6}"},
        {1, "6#", 0, 0.0f, "\\Figu0{6}\\Figu3{\\sharpfig}"},
        {2, "-", 0, 0.0f, "\\Figt{-1}{\\flatfig}"},
        {2, "n4", 2, 0.0f, "\\Figt{-3}{\\fsmna}\\Figt{-2}{4}"},
        {1, "07:6", 0, 0.0f, "\\Cont0{7}\\Figu4{6}"},
        {2, "01.5", 0, 0.0f, "\\Cott0{1.5}"},
        {1, "6", 0, 1.5f, "\\off{-1.50\\noteskip}\\Figu0{6}\\off{1.50\\noteskip}"},
        {1, "6", 0, -0.5f, "\\off{.50\\noteskip}\\Figu0{6}\\off{-.50\\noteskip}"},
    };
    for (const FigCase& c : cases) {
        ChordScene s;
        comfig.figtextq(c.line, 1) = padTo(c.fig, kFigureText);
        comfig.ifigup(c.line, 1) = c.up;
        comfig.nfig(c.line) = 2;
        int ifigno = 1;
        int pend = 1;
        Line l;
        putfig(c.line, ifigno, c.off, pend, l.texlineq, l.lentexln);
        EXPECT_EQ(l.text(), c.text);
        // With a second figure still to come, the index advances and the line stays pending.
        EXPECT_EQ(ifigno, 2);
        EXPECT_EQ(pend, 1);
    }
}

TEST(Putfig, TheLastFigureEndsTheLine) {
    ChordScene s;
    comfig.figtextq(1, 2) = padTo("5", kFigureText);
    comfig.nfig(1) = 2;
    // Figure 2 is the last of 2, so the index stays, while the pending flag and the figure count
    // go to 0.
    int ifigno = 2;
    int pend = 1;
    Line l;
    putfig(1, ifigno, 0.0f, pend, l.texlineq, l.lentexln);
    EXPECT_EQ(ifigno, 2);
    EXPECT_EQ(pend, 0);
    EXPECT_EQ(comfig.nfig(1), 0);
}

TEST(Putshft, StartAndUndoWriteOppositeValues) {
    const std::tuple<float, const char*, const char*> cases[] = {{1.54f, "\\off{1.5pt}", "\\off{-1.5pt}"},
                                                                 {-2.0f, "\\off{-2.0pt}", "\\off{2.0pt}"},
                                                                 {-0.45f, "\\off{-.5pt}", "\\off{0.5pt}"},
                                                                 {12.25f, "\\off{12.3pt}", "\\off{-12.3pt}"}};
    for (const auto& [v, start, undo] : cases) {
        ChordScene s;
        comudsp.usrsh(2, 1) = 9.0f;
        comudsp.usrsh(2, 2) = v;
        // The index names the last shift used. A start first advances it from 1 to 2 and so skips
        // the 9.0; the undo reads the same entry again without advancing.
        comudsp.kusrsh(2) = 1;
        Line a;
        putshft(2, true, a.texlineq, a.lentexln);
        EXPECT_EQ(a.text(), start);
        EXPECT_EQ(comudsp.kusrsh(2), 2);
        Line b;
        putshft(2, false, b.texlineq, b.lentexln);
        EXPECT_EQ(b.text(), undo);
    }
}

TEST(Dotmov, Texts) {
    ChordScene s;
    Line a;
    dotmov(-2.0f, 0.0f, a.texlineq, a.lentexln, 0);
    EXPECT_EQ(a.text(), "\\makeatletter\\def\\C@Point#1#2{\\ZVKpt{-2.0}{.0}0}\\makeatother");
    // 54 characters are fixed; the two numbers add 4 for -2.0 and 2 for .0. The length would be
    // wrong if a zero were written before the point.
    EXPECT_EQ(a.lentexln, 54 + 4 + 2);
    Line b;
    dotmov(0.5f, -1.5f, b.texlineq, b.lentexln, 1);
    EXPECT_EQ(b.text(), "\\makeatletter\\def\\C@Point#1#2{\\ZVKpt{.5}{-1.5}1}\\makeatother");
}

}  // namespace
}  // namespace zvk
