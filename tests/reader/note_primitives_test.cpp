// Durations, pitch levels, clefs, pitch letters, TeX arguments and default directions.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "common/records/constant_tables.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

TEST(Ifnodur, CodesPlainAndDotted) {
    test::Harness h;
    struct Case { int code; int plain; int dotted; };
    const Case cases[] = {{6, 1, 1}, {3, 2, 3}, {1, 4, 6}, {8, 8, 12}, {4, 16, 24},
                          {2, 32, 48}, {0, 64, 96}, {9, 128, 192}, {16, 4, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(ifnodur(c.code, ' '), c.plain) << "code " << c.code;
        EXPECT_EQ(ifnodur(c.code, 'd'), c.dotted) << "code " << c.code;
    }
    EXPECT_EQ(ifnodur(4, 'x'), 16);  // only "d" dots
    EXPECT_EQ(h.console(), "");
}

TEST(Ifnodur, AnUnknownCodeEndsTheRunWithStatusOne) {
    for (int code : {5, 7, -1, 32}) {
        test::Harness h;
        EXPECT_EQ(test::stopStatus([&] { ifnodur(code, ' '); }), 1) << "code " << code;
        EXPECT_EQ(h.console(), " You entered an invalid note value\n");
        EXPECT_EQ(h.log(), "");
    }
}

TEST(Ifnolev, LettersOctavesAndTransposition) {
    test::Harness h;
    EXPECT_EQ(ifnolev('c', 4), 29);
    EXPECT_EQ(ifnolev('b', 4), 35);
    EXPECT_EQ(ifnolev('d', 3), 23);
    EXPECT_EQ(ifnolev('a', 4), 34);
    EXPECT_EQ(ifnolev('g', 0), 5);
    EXPECT_EQ(ifnolev('c', -1), -6);
    comtrans.itransp = 2;
    EXPECT_EQ(ifnolev('c', 4), 31);
    comtrans.itransp = -3;
    EXPECT_EQ(ifnolev('b', 4), 32);
}

TEST(Isdotted, DottedValuesAndXtupletNotes) {
    test::Harness h;
    auto& len = all.lennote;
    // Voice 2: plain and dotted values.
    const int values[] = {16, 24, 28, 1, 3, 96, 128, 12, 64, 7};
    const bool dotted[] = {false, true, true, false, true, true, false, true, false, true};
    for (int i = 0; i < 10; ++i) len(2, i + 1) = values[i];
    for (int i = 0; i < 10; ++i) EXPECT_EQ(isdotted(len, 2, i + 1), dotted[i]) << "duration " << values[i];
    // Voice 3: an xtuplet of three holding 0, 0 and 24, then a dotted quarter.
    len(3, 1) = 0;
    len(3, 2) = 0;
    len(3, 3) = 24;
    len(3, 4) = 24;
    EXPECT_FALSE(isdotted(len, 3, 1));
    EXPECT_FALSE(isdotted(len, 3, 2));
    EXPECT_FALSE(isdotted(len, 3, 3));
    EXPECT_TRUE(isdotted(len, 3, 4));
}

// Every power of two that an int holds is a plain length to the logarithm
// test, which the short way for powers of two relies on; the lengths between
// them are not all plain.
TEST(Isdotted, PowersOfTwoArePlainLengths) {
    for (int k = 0; k <= 30; ++k) {
        const int p = 1 << k;
        EXPECT_TRUE(isPowerOfTwoLength(p)) << p;
        EXPECT_EQ(dottedLengthFlag(p), 0) << p;
        if (p > 2) {
            EXPECT_FALSE(isPowerOfTwoLength(p + 1)) << p + 1;
            EXPECT_EQ(dottedLengthFlag(p + p / 2), 1) << p + p / 2;
        }
    }
    EXPECT_FALSE(isPowerOfTwoLength(0));
    EXPECT_FALSE(isPowerOfTwoLength(-64));
    EXPECT_FALSE(isPowerOfTwoLength(INT_MIN));
}

TEST(Log2, TruncatesTheBinaryLogarithm) {
    struct Case { int arg; int result; };
    const Case cases[] = {{1, 0}, {2, 1}, {3, 1}, {16, 4}, {24, 4}, {31, 4}, {32, 5},
                          {64, 6}, {128, 7}, {1024, 10}, {65536, 16}};
    for (const Case& c : cases) EXPECT_EQ(log2(c.arg), c.result) << "log2 of " << c.arg;
}

TEST(Log2, AnArgumentOfZeroOrBelowIsAnInternalError) {
    struct Case { int arg; const char* console; };
    const Case cases[] = {{0, " Problem in log2(): argument 0 is not positive\n"},
                          {-1, " Problem in log2(): argument -1 is not positive\n"},
                          {INT_MIN, " Problem in log2(): argument -2147483648 is not positive\n"}};
    for (const Case& c : cases) {
        test::Harness h;
        EXPECT_EQ(test::stopStatus([&] { log2(c.arg); }), 1) << "log2 of " << c.arg;
        EXPECT_EQ(h.console(), c.console);
        EXPECT_EQ(h.log(), "");
    }
}

TEST(Istring, OneDigitPlainAnythingLongerInBraces) {
    struct Case { int value; const char* text; };
    const Case cases[] = {{0, "0"}, {7, "7"}, {9, "9"}, {10, "{10}"}, {12, "{12}"},
                          {99, "{99}"}, {100, "{100}"}, {999, "{999}"}, {1000, "{1000}"},
                          {-5, "{-5}"}, {-10, "{-10}"}, {-999, "{-999}"},
                          {999999999, "{999999999}"}, {INT_MAX, "{2147483647}"},
                          {INT_MIN, "{-2147483648}"}};
    for (const Case& c : cases) {
        std::string text = "stale";
        int len = -1;
        istring(c.value, text, len);
        EXPECT_EQ(text, c.text) << "value " << c.value;
        EXPECT_EQ(len, static_cast<int>(std::string(c.text).size())) << "value " << c.value;
    }
}

TEST(Ncmidf, MiddleLinesOfTheClefCharacters) {
    const std::string chars = "b6r5n4a3m2s1t0f7";
    const int levels[] = {23, 23, 25, 25, 27, 27, 29, 29, 31, 31, 33, 33, 35, 35, 37, 37};
    for (std::size_t i = 0; i < chars.size(); ++i) EXPECT_EQ(ncmidf(chars[i]), levels[i]) << chars[i];
    for (char other : {'x', '8', 'T', ' '}) EXPECT_EQ(ncmidf(other), 21) << other;
}

TEST(Numclef, DigitsAndLetters) {
    struct Case { char c; int number; };
    const Case cases[] = {{'0', 0}, {'1', 1}, {'3', 3}, {'6', 6}, {'7', 9},
                          {'t', 0}, {'s', 1}, {'m', 2}, {'a', 3}, {'n', 4}, {'r', 5},
                          {'b', 6}, {'x', 7}, {'f', 9}, {'q', -1}, {'8', 8}, {'9', 9}, {' ', -16}};
    for (const Case& c : cases) EXPECT_EQ(numclef(c.c), c.number) << c.c;
}

// notefq on a fresh running octave, returning the text cut to its length.
std::string pitch(int level, int levmid) {
    std::string text;
    int len = 0;
    notefq(text, len, level, levmid);
    EXPECT_GE(text.size(), 8u);
    EXPECT_EQ(text.find_first_not_of(' ', static_cast<std::size_t>(len)), std::string::npos);
    return text.substr(0, static_cast<std::size_t>(len));
}

TEST(Notefq, OctaveMarksFollowTheRunningOctave) {
    test::Harness h;
    comoct.ioctave = 0;
    EXPECT_EQ(pitch(29, 35), "c");
    EXPECT_EQ(comoct.ioctave, 0);
    EXPECT_EQ(pitch(36, 35), "{'c}");
    EXPECT_EQ(comoct.ioctave, 1);
    EXPECT_EQ(pitch(22, 35), "{``c}");
    EXPECT_EQ(comoct.ioctave, -1);
    EXPECT_EQ(pitch(23, 35), "d");  // same octave: the letter alone
    // a and b lie in the octave above the c below them.
    comoct.ioctave = 0;
    EXPECT_EQ(pitch(33, 35), "g");
    EXPECT_EQ(pitch(34, 35), "{'a}");
    EXPECT_EQ(pitch(35, 35), "b");
}

TEST(Notefq, BassStavesUseUpperCase) {
    test::Harness h;
    comoct.ioctave = -2;
    EXPECT_EQ(pitch(15, 23), "C");
    EXPECT_EQ(pitch(23, 23), "{'D}");
    EXPECT_EQ(pitch(23, 25), "d");
}

// The writers hand the same text to notefq note after note: it is written
// over in place, an octave change or a longer text in between included.
TEST(Notefq, AReusedTextIsWrittenOver) {
    test::Harness h;
    comoct.ioctave = 0;
    std::string text;
    int len = 0;
    struct Step { int level; int levmid; const char* text; int len; int octave; };
    const Step steps[] = {{29, 35, "c       ", 1, 0},  {30, 35, "d       ", 1, 0},
                          {30, 23, "D       ", 1, 0},  {92, 35, "{'''''''''c}", 12, 9},
                          {93, 35, "d       ", 1, 9},  {-1, 35, "{`````````````a}", 16, -4},
                          {-1, 35, "a       ", 1, -4}, {-2, 35, "{`g}    ", 4, -5},
                          {-2, 35, "g       ", 1, -5}};
    for (const Step& s : steps) {
        notefq(text, len, s.level, s.levmid);
        EXPECT_EQ(text, s.text) << s.level;
        EXPECT_EQ(len, s.len) << s.level;
        EXPECT_EQ(comoct.ioctave, s.octave) << s.level;
    }
    // The highest levels of the common case and the first one past them.
    comoct.ioctave = 32;
    notefq(text, len, 254, 35);
    EXPECT_EQ(text, "d       ");
    notefq(text, len, 255, 35);
    EXPECT_EQ(text, "e       ");
    EXPECT_EQ(comoct.ioctave, 32);
}

TEST(Notefq, VeryLowAndVeryHighLevels) {
    test::Harness h;
    comoct.ioctave = 0;
    // Level -1 is the a of octave -4, level -2 the g below it.
    EXPECT_EQ(pitch(-1, 35), "{````a}");
    EXPECT_EQ(comoct.ioctave, -4);
    EXPECT_EQ(pitch(-2, 35), "{`g}");
    EXPECT_EQ(comoct.ioctave, -5);
    EXPECT_EQ(pitch(-8, 35), "a");   // the a below
    EXPECT_EQ(pitch(-9, 35), "{`g}");
    EXPECT_EQ(comoct.ioctave, -6);
    // Nine octaves up: more marks than eight columns hold, kept whole.
    comoct.ioctave = 0;
    EXPECT_EQ(pitch(92, 35), "{'''''''''c}");
    EXPECT_EQ(comoct.ioctave, 9);
}

TEST(Ulfq, StemsAgainstTheMiddleLine) {
    test::Harness h;
    EXPECT_EQ(ulfq(35.0f, 35), 'l');
    EXPECT_EQ(ulfq(34.0f, 35), 'u');
    EXPECT_EQ(ulfq(34.9995f, 35), 'l');  // within the tolerance: on the line
    EXPECT_EQ(ulfq(34.998f, 35), 'u');
    EXPECT_EQ(ulfq(23.0f, 23), 'u');
    EXPECT_EQ(ulfq(23.0005f, 23), 'u');
    EXPECT_EQ(ulfq(24.0f, 23), 'l');
    EXPECT_EQ(ulfq(25.0f, 25), 'l');  // the rule belongs to the bass line only
    combc.bassmidup = false;
    EXPECT_EQ(ulfq(23.0f, 23), 'l');
    EXPECT_EQ(ulfq(22.0f, 23), 'u');
}

TEST(Udfq, SlurSidesAgainstTheMiddleLine) {
    test::Harness h;
    EXPECT_EQ(udfq(34, 35), 'd');
    EXPECT_EQ(udfq(35, 35), 'u');
    EXPECT_EQ(udfq(40, 35), 'u');
    EXPECT_EQ(udfq(23, 23), 'd');
    EXPECT_EQ(udfq(25, 25), 'u');
    combc.bassmidup = false;
    EXPECT_EQ(udfq(23, 23), 'u');
    EXPECT_EQ(udfq(22, 23), 'd');
}

TEST(Udqq, ForcedStemsSecondLinesAndTheDefault) {
    test::Harness h;
    std::int32_t forcedUp = 0;
    setFlag(forcedUp, field::lstemfix);
    setFlag(forcedUp, field::lstemup);
    std::int32_t forcedDown = 0;
    setFlag(forcedDown, field::lstemfix);
    std::int32_t upWithoutFix = 0;
    setFlag(upWithoutFix, field::lstemup);
    // levpitch, levmid, marknote, nvmx, ivx, nstaves
    EXPECT_EQ(udqq(40, 35, forcedUp, 1, 1, 2), 'u');
    EXPECT_EQ(udqq(20, 35, forcedDown, 1, 1, 2), 'l');
    EXPECT_EQ(udqq(20, 35, forcedDown, 2, 3, 2), 'l');
    EXPECT_EQ(udqq(40, 35, upWithoutFix, 1, 1, 2), 'l');
    EXPECT_EQ(udqq(30, 35, 0, 1, 1, 2), 'u');
    EXPECT_EQ(udqq(23, 23, 0, 1, 2, 2), 'u');
    // Two lines on the staff: the second line up, the first down, whatever the pitch.
    EXPECT_EQ(udqq(10, 35, 0, 2, 3, 2), 'u');
    EXPECT_EQ(udqq(50, 35, 0, 2, 3, 2), 'u');
    EXPECT_EQ(udqq(10, 35, 0, 2, 1, 2), 'l');
}

// Staff 2 with clef entries at 0 (treble), 16 (bass) and 40 (alto); voice 4
// notes whose list entries start at the given times.
void setUpClefChanges() {
    comcc.nclefch(2) = 3;
    comcc.tclefch(2, 1) = 0.0f;
    comcc.levmidch(2, 1) = 35;
    comcc.tclefch(2, 2) = 16.0f;
    comcc.levmidch(2, 2) = 23;
    comcc.tclefch(2, 3) = 40.0f;
    comcc.levmidch(2, 3) = 29;
    commvl.ivx = 4;
    const float starts[] = {0.0f, 8.0f, 15.9995f, 16.0f, 24.0f, 39.5f, 40.0f, 56.0f};
    for (int ip = 1; ip <= 8; ++ip) {
        all.tpos(10 + ip) = starts[ip - 1];
        setField(all.iposbm(4, ip), field::jposnt, 10 + ip);
    }
}

TEST(Ncmid, TheLatestClefAtOrBeforeTheNote) {
    test::Harness h;
    setUpClefChanges();
    const int expected[] = {35, 35, 23, 23, 23, 23, 29, 29};
    for (int ip = 1; ip <= 8; ++ip) EXPECT_EQ(ncmid(2, ip), expected[ip - 1]) << "note " << ip;
}

TEST(Ncmid, OneEntryNeedsNoNoteList) {
    test::Harness h;
    comcc.nclefch(5) = 1;
    comcc.levmidch(5, 1) = 27;
    commvl.ivx = 5;
    EXPECT_EQ(ncmid(5, 200), 27);  // jposnt of the note is 0: never looked at
}

TEST(Ncmid, NoEntryAtOrBeforeTheNoteEndsTheRun) {
    test::Harness h;
    setUpClefChanges();
    comcc.tclefch(2, 1) = 4.0f;  // nothing in force at time 0
    EXPECT_EQ(test::stopStatus([] { ncmid(2, 1); }), 1);
    EXPECT_EQ(h.console(), " Problem in ncmid()\n");
}

}  // namespace
}  // namespace zvk
