// The TeX preamble: every line kind, its number fields, and what a pass that writes nothing still decides.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/records/pass1_state.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/score_layout.hpp"
#include "common/records/scratch_units.hpp"
#include "common/records/per_note_store.hpp"
#include "pass2/preamble.hpp"
#include "reader/pass2_fixture.hpp"
#include "reader/pass2_setup.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

using Lines = std::vector<std::string>;

// What topfile takes beyond the records, with a small score's values.
struct Call {
    // These defaults leave out the optional lines that depend on them: font slurs need no \input
    // musixps, and size 20 needs no meter font. A nonzero metdenp keeps the meter line.
    std::string job = "song";
    int nstaves = 1;
    int ninstr = 1;
    int msizept = 20;
    float xintst = 12.3f;
    int metnump = 3;
    int metdenp = 4;
    float aftrule = 1.6f;
    bool fontslur = true;
};

// The preamble of a piano (bass and treble staff) and a flute, key of two
// flats, 3/4, indentation 0.08, interstaff 12.3.
Lines pianoAndFlute() {
    // Two tests compare against this list, one with records filled in by hand and one with records
    // the reader fills from a score header, so both ways have to lead to the same 27 lines. With
    // three staves there is no \nostartrule.
    return {
        "%%%%%%%%%%%%%%%%%",
        "%",
        "% song.tex",
        "%",
        "%%%%%%%%%%%%%%%%",
        R"(\input musixtex)",
        R"(\input zvk)",
        R"(\input musixmad)",
        R"(\normalmusicsize%)",
        R"(\nopagenumbers)",
        R"(\tracingstats=2\relax)",
        R"(\hsize=524pt)",
        R"(\vsize740pt)",
        R"(\def\nbinstruments{2})",
        R"(\setstaffs12)",
        R"(\setclef1{60})",
        R"(\setname1{Piano})",
        R"(\setstaffs21)",
        R"(\setclef20)",
        R"(\setname2{Flute})",
        R"(\generalsignature{-2}%)",
        R"(\generalmeter{\meterfrac{3}{4}}%)",
        R"(\parindent 42pt)",
        R"(\elemskip1pt\afterruleskip1.600pt\beforeruleskip0pt\relax)",
        R"(\stafftopmarg0pt\staffbotmarg0pt\interstaff{12.3}\relax)",
        R"(\readmod{song})",
        R"(\startmuflex\startpiece\addspace\afterruleskip%)",
    };
}

// A writing pass over one instrument of one treble staff, 524 by 740 points.
class Preamble : public ::testing::Test {
protected:
    // Sets up the smallest case, a flute on one treble staff. A test changes records after this
    // and before run(), since topfile reads them when it is called.
    void SetUp() override {
        bodyFile.open();
        comlast.texout = 1;
        comtop.pagewid = 524.0f;
        comtop.pageht = 740.0f;
        comtop.sysindent = 0.0f;
        comtop.keynow = 0;
        comnvi.nstinst(1) = 1;
        comtop.instnamq(1) = name("Flute");
        clefs = "t";
    }

    static std::string name(const std::string& text) {
        std::string n = text;
        // Pads the name with blanks to at least 79 characters, so topfile has to find its real
        // length. A longer text is not cut.
        n.resize(std::max<std::size_t>(79, text.size()), ' ');
        return n;
    }

    // Runs topfile and returns the body's lines.
    Lines run(const Call& c = Call{}) {
        // The clef table is built afresh from clefs at each run, so a test sets clefs first;
        // staves without a letter stay blank.
        ClefTable clefsymq = ClefTable::filled(' ');
        for (std::size_t k = 0; k < clefs.size(); ++k) clefsymq(static_cast<int>(k) + 1) = clefs[k];
        topfile(c.job, static_cast<int>(c.job.size()), c.nstaves, clefsymq, c.ninstr, c.msizept, c.xintst, c.metnump,
                c.metdenp, lbigpage, c.aftrule, c.fontslur);
        // The records pile up until bodyFile is opened again, which is why the loops over cases
        // open it before each run.
        return bodyFile.records();
    }

    // The line of the body that starts with `prefix` ("" when none does).
    static std::string lineStarting(const Lines& lines, const std::string& prefix) {
        for (const std::string& l : lines) {
            // rfind with start 0 matches only at the front of the line, so a macro further along,
            // such as \interstaff, is not found by its own name.
            if (l.rfind(prefix, 0) == 0) return l;
        }
        return "";
    }

    static bool has(const Lines& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    test::Harness h;
    std::string clefs;  // clef character of staves 1, 2, ...
    bool lbigpage = false;
};

TEST_F(Preamble, SmallScoreLineByLine) {
    // Two instruments: a piano on staves 1 (bass) and 2 (treble), a flute on staff 3.
    comnvi.nstinst(1) = 2;
    comnvi.nstinst(2) = 1;
    comtop.instnamq(1) = name("Piano");
    comtop.instnamq(2) = name("Flute");
    comtop.keynow = -2;
    comtop.sysindent = 0.08f;  // 0.08 x 524 = 41.92
    clefs = "btt";
    Call c;
    c.nstaves = 3;
    c.ninstr = 2;
    EXPECT_EQ(run(c), pianoAndFlute());
    EXPECT_FALSE(lbigpage);
    // topfile also leaves the staff distance it used in xintstf, and the name lengths in lennam.
    EXPECT_FLOAT_EQ(comarp.xintstf, 12.3f);
    EXPECT_EQ(comtop.lennam(1), 5);
    EXPECT_EQ(comtop.lennam(2), 5);
    EXPECT_EQ(h.console(), "");
}

TEST(PreambleFromHeader, TakesTheInstrumentsTheReaderKeeps) {
    // Two instruments of 2 and 1 staves, 3/4, key of two flats, size 20,
    // indentation 0.08.
    test::SecondPassRead r("3 -2 2 1 3 4 3 4 0 -2 1 1 20 0.08\nPiano\nFlute\nbtt\n./\nc4 c c /\nc4 c c /\nc4 c c /\n",
                           false);
    HandoverStart handover;
    // The key is given in the hand-over as well as in the header.
    handover.keynow = -2;
    ASSERT_EQ(r.start(true, handover), -1) << r.h.console();
    // The page size is filled in here by hand before topfile uses it; the indentation of 0.08
    // comes from the header.
    comtop.pagewid = 524.0f;
    comtop.pageht = 740.0f;
    // Starts as true so that the check below proves topfile clears the flag.
    bool lbigpage = true;
    topfile("song", 4, all.nstaves, comclefq.clefsymq, comnotes.ninstr, 20, 12.3f, all.metnump, all.metdenp,
            lbigpage, 1.6f, true);
    EXPECT_EQ(bodyFile.records(), pianoAndFlute());
    EXPECT_FALSE(lbigpage);
}

TEST_F(Preamble, OneStaffWithEveryOptionalLine) {
    // PostScript slurs, large music, key of three sharps on a treble top
    // staff, one staff, the tuplet package, no printed meter.
    comtop.keynow = 3;
    comnvst.tuplettex = true;
    Call c;
    c.job = "x";
    c.msizept = 24;
    c.fontslur = false;
    // A printed denominator of 0 leaves the meter line out entirely.
    c.metdenp = 0;
    // The field has at least three columns, so 0.5 keeps its leading zero here, whereas writflot
    // would write .5.
    c.xintst = 0.5f;
    c.aftrule = 0.25f;
    const Lines expected = {
        "%%%%%%%%%%%%%%%%%",
        "%",
        "% x.tex",
        "%",
        "%%%%%%%%%%%%%%%%",
        R"(\input musixtex)",
        R"(\input zvk)",
        R"(\input musixmad)",
        R"(\input musixps)",
        R"(\largemusicsize%)",
        R"(\def\meterfont{\meterlargefont}%)",
        R"(\nopagenumbers)",
        R"(\tracingstats=2\relax)",
        R"(\hsize=524pt)",
        R"(\vsize740pt)",
        R"(\def\raisebarno{4.5\internote})",
        R"(\def\nbinstruments{1})",
        R"(\setstaffs11)",
        R"(\setclef10)",
        R"(\setname1{Flute})",
        R"(\generalsignature{ 3}%)",
        R"(\parindent 0pt)",
        R"(\elemskip1pt\afterruleskip0.250pt\beforeruleskip0pt\relax)",
        R"(\stafftopmarg0pt\staffbotmarg0pt\interstaff{0.5}\relax)",
        R"(\nostartrule)",
        R"(\readmod{x})",
        R"(\input tuplet\def\xnumt#1#2#3{\zcharnote{#2}{~}\def\tuplettxt{\smalltype\it{#3}\/\/}}%)",
        R"(\let\ovbkt\uptuplet\let\unbkt\downtuplet%)",
        R"(\startmuflex\startpiece\addspace\afterruleskip%)",
    };
    const Lines lines = run(c);
    EXPECT_EQ(lines, expected);
    // Has to stop the test on a wrong length, because size() - 3 is unsigned and would wrap round
    // on a list that is too short.
    ASSERT_EQ(lines.size(), expected.size());
    EXPECT_EQ(lines[lines.size() - 3].size(), 86u);
}

TEST_F(Preamble, MusicSizes) {
    struct Case {
        int size;
        Lines lines;
    };
    // Sizes 24 and 29 need a second line for the meter font. Size 18 matches none of the sizes and
    // simply gets no size line.
    const Case cases[] = {
        {16, {R"(\smallmusicsize%)"}},
        {20, {R"(\normalmusicsize%)"}},
        {24, {R"(\largemusicsize%)", R"(\def\meterfont{\meterlargefont}%)"}},
        {29, {R"(\Largemusicsize%)", R"(\def\meterfont{\meterLargefont}%)"}},
        {18, {}},
    };
    for (const Case& k : cases) {
        bodyFile.open();
        Call c;
        c.msizept = k.size;
        const Lines lines = run(c);
        // Eight lines come before the size lines and \nopagenumbers after them; the check keeps
        // the indexes below within the list.
        ASSERT_GE(lines.size(), 9u + k.lines.size());
        // Between the last package and "\nopagenumbers".
        EXPECT_EQ(lines[7], R"(\input musixmad)") << k.size;
        const Lines got(lines.begin() + 8, lines.begin() + 8 + static_cast<long>(k.lines.size()));
        EXPECT_EQ(got, k.lines) << k.size;
        EXPECT_EQ(lines[8 + k.lines.size()], R"(\nopagenumbers)") << k.size;
    }
}

TEST_F(Preamble, PageSizeFields) {
    struct Case {
        float wid;
        float ht;
        const char* hsize;
        const char* vsize;
    };
    // The two fields are formed differently. The width is rounded and padded to three columns, so
    // 90.4 gives " 90" and 523.5 gives 524. The height has 0.1 added, is cut to a whole number and
    // gets no padding, so 95 stays "95". Numbers of four digits widen both fields.
    const Case cases[] = {
        {524.0f, 740.0f, R"(\hsize=524pt)", R"(\vsize740pt)"},
        {90.4f, 95.0f, R"(\hsize= 90pt)", R"(\vsize95pt)"},
        {523.5f, 739.89f, R"(\hsize=524pt)", R"(\vsize739pt)"},  // 739.99 truncated
        {524.0f, 739.95f, R"(\hsize=524pt)", R"(\vsize740pt)"},  // 740.05 truncated
        {1200.0f, 999.95f, R"(\hsize=1200pt)", R"(\vsize1000pt)"},
        {524.0f, 5.0f, R"(\hsize=524pt)", R"(\vsize5pt)"},
    };
    for (const Case& k : cases) {
        bodyFile.open();
        comtop.pagewid = k.wid;
        comtop.pageht = k.ht;
        const Lines lines = run();
        EXPECT_EQ(lineStarting(lines, R"(\hsize)"), k.hsize) << k.wid;
        EXPECT_EQ(lineStarting(lines, R"(\vsize)"), k.vsize) << k.ht;
    }
}

TEST_F(Preamble, IndentationWidths) {
    struct Case {
        float sysindent;
        float pagewid;
        const char* line;
    };
    // The number of digits has to follow the rounded value: 0.5 x 19 = 9.5 prints as 10 and needs
    // two columns, and 0.5 x 199 = 99.5 prints as 100 and needs three. The fractions are powers of
    // two, so the products are exact and the halves are true halves.
    const Case cases[] = {
        {0.0f, 524.0f, R"(\parindent 0pt)"},
        {0.015625f, 524.0f, R"(\parindent 8pt)"},    // 8.1875
        {0.5f, 19.0f, R"(\parindent 10pt)"},         // 9.5 rounds up to two digits
        {0.0625f, 524.0f, R"(\parindent 33pt)"},     // 32.75
        {0.125f, 524.0f, R"(\parindent 66pt)"},      // 65.5, halves away from zero
        {0.5f, 199.0f, R"(\parindent 100pt)"},       // 99.5
        {0.25f, 524.0f, R"(\parindent 131pt)"},
        {2.0f, 524.0f, R"(\parindent 1048pt)"},      // wider than its field
    };
    for (const Case& k : cases) {
        bodyFile.open();
        comtop.sysindent = k.sysindent;
        comtop.pagewid = k.pagewid;
        EXPECT_EQ(lineStarting(run(), R"(\parindent)"), k.line) << k.sysindent << " " << k.pagewid;
    }
}

TEST_F(Preamble, AfterRuleAndKeyFields) {
    struct Case {
        float aftrule;
        int key;
        const char* rule;
        const char* signature;
    };
    // The skip has three decimals and a zero before the point. The key takes two columns, where a
    // minus sign fills the place that is blank for 0 and 7.
    const Case cases[] = {
        {1.6f, 0, R"(\elemskip1pt\afterruleskip1.600pt\beforeruleskip0pt\relax)", R"(\generalsignature{ 0}%)"},
        {0.5f, -3, R"(\elemskip1pt\afterruleskip0.500pt\beforeruleskip0pt\relax)", R"(\generalsignature{-3}%)"},
        {10.0f, 7, R"(\elemskip1pt\afterruleskip10.000pt\beforeruleskip0pt\relax)", R"(\generalsignature{ 7}%)"},
    };
    for (const Case& k : cases) {
        bodyFile.open();
        comtop.keynow = k.key;
        Call c;
        c.aftrule = k.aftrule;
        const Lines lines = run(c);
        EXPECT_EQ(lineStarting(lines, R"(\elemskip)"), k.rule) << k.aftrule;
        EXPECT_EQ(lineStarting(lines, R"(\generalsignature)"), k.signature) << k.key;
    }
}

TEST_F(Preamble, InterstaffForms) {
    struct Case {
        float xintst;
        bool nobigist;
        const char* line;
        bool big;
        float xintstf;
    };
    const char* bigLine = R"(\stafftopmarg0pt\staffbotmarg5\Interligne\interstaff{10}\relax)";
    // Only a distance above 20 with nobigist off selects the large form, which writes 10, widens
    // the bottom margin and stores 10 in xintstf. Exactly 20 stays normal, and nobigist keeps 20.5
    // as it is.
    const Case cases[] = {
        {20.5f, false, bigLine, true, 10.0f},
        {20.5f, true, R"(\stafftopmarg0pt\staffbotmarg0pt\interstaff{20.5}\relax)", false, 20.5f},
        {20.0f, false, R"(\stafftopmarg0pt\staffbotmarg0pt\interstaff{20.0}\relax)", false, 20.0f},
        {9.94f, false, R"(\stafftopmarg0pt\staffbotmarg0pt\interstaff{9.9}\relax)", false, 9.94f},
        // 9.95 itself takes four columns (its float lies just below 9.95).
        {9.95f, false, R"(\stafftopmarg0pt\staffbotmarg0pt\interstaff{ 9.9}\relax)", false, 9.95f},
        {99.95f, true, R"(\stafftopmarg0pt\staffbotmarg0pt\interstaff{99.9}\relax)", false, 99.95f},
        {120.0f, true, R"(\stafftopmarg0pt\staffbotmarg0pt\interstaff{120.0}\relax)", false, 120.0f},
    };
    for (const Case& k : cases) {
        bodyFile.open();
        comnvst.nobigist = k.nobigist;
        // Set to the opposite of the expected value, so that the check fails if topfile leaves the
        // flag alone in either case.
        lbigpage = !k.big;
        Call c;
        c.xintst = k.xintst;
        EXPECT_EQ(lineStarting(run(c), R"(\stafftopmarg)"), k.line) << k.xintst;
        EXPECT_EQ(lbigpage, k.big) << k.xintst;
        EXPECT_FLOAT_EQ(comarp.xintstf, k.xintstf) << k.xintst;
    }
}

TEST_F(Preamble, RaisedBarNumbersOnlyForThreeSharpsOnATrebleTopStaff) {
    struct Case {
        int key;
        const char* clefs;
        bool raised;
    };
    // The top staff is the last one.
    const Case cases[] = {{3, "bt", true}, {3, "tb", false}, {2, "bt", false}, {3, "b0", false}};
    const std::string raise = R"(\def\raisebarno{4.5\internote})";
    for (const Case& k : cases) {
        bodyFile.open();
        comtop.keynow = k.key;
        comnvi.nstinst(1) = 2;
        clefs = k.clefs;
        Call c;
        c.nstaves = 2;
        const Lines lines = run(c);
        EXPECT_EQ(has(lines, raise), k.raised) << k.key << " " << k.clefs;
        // There is a single instrument but two staves, so the line depends on the number of
        // staves.
        EXPECT_FALSE(has(lines, R"(\nostartrule)"));
        if (k.raised) {
            // The line goes straight after \vsize, the thirteenth line, and before the instrument
            // count.
            EXPECT_EQ(lines[13], raise);
            EXPECT_EQ(lines[14], R"(\def\nbinstruments{1})");
        }
    }
}

TEST_F(Preamble, TwelveInstruments) {
    // One character for each of the first eleven staves: the letters t, s, m, a, n, r, b become 0
    // to 6, and digits are written as they stand.
    const std::string letters = "tsmanrb0123";
    for (int i = 1; i <= 12; ++i) {
        comnvi.nstinst(i) = 1;
        comtop.instnamq(i) = name("I" + std::to_string(i));
    }
    comtop.instnamq(12) = name("Name");
    clefs = letters + "t";
    Call c;
    c.nstaves = 12;
    c.ninstr = 12;
    const Lines lines = run(c);
    EXPECT_TRUE(has(lines, R"(\def\nbinstruments{12})"));
    const Lines ninth = {R"(\setstaffs91)", R"(\setclef91)", R"(\setname9{I9})"};
    const Lines tenth = {R"(\setstaffs{10}1)", R"(\setclef{10}2)", R"(\setname{10}{I10})"};
    const Lines twelfth = {R"(\setstaffs{12}1)", R"(\setclef{12}0)", R"(\setname{12}{Name})"};
    const auto at = std::find(lines.begin(), lines.end(), R"(\setstaffs11)");
    ASSERT_NE(at, lines.end());
    // Each instrument takes three lines, so instrument i starts 3 x (i - 1) lines after the first:
    // the ninth at 24, the tenth at 27, the twelfth at 33, and the key signature follows at 36.
    // From 10 on the number is in braces.
    EXPECT_EQ(Lines(at + 24, at + 27), ninth);
    EXPECT_EQ(Lines(at + 27, at + 30), tenth);
    EXPECT_EQ(Lines(at + 33, at + 36), twelfth);
    EXPECT_EQ(*(at + 36), R"(\generalsignature{ 0}%)");
    // Clefs of staves 2..7 by their letters.
    EXPECT_EQ(*(at + 4), R"(\setclef21)");
    // The clef is the second of an instrument's three lines, so instrument 7 has it at 3 x 6 + 1 =
    // 19; staff 7 has the letter b, hence 6.
    EXPECT_EQ(*(at + 19), R"(\setclef76)");
}

TEST_F(Preamble, NameLengths) {
    struct Case {
        std::string name;
        int lennam;
        const char* line;
    };
    // The length runs to the last nonblank character, so leading and inner blanks count: "Violin
    // I" has 9. A blank name still gets length 1 and prints one blank. An empty line in the table
    // means that the expected text is built from the name itself.
    const Case cases[] = {
        {name(""), 1, R"(\setname1{ })"},
        {name("A"), 1, R"(\setname1{A})"},
        {name("Violin  I"), 9, R"(\setname1{Violin  I})"},
        {name(" B"), 2, R"(\setname1{ B})"},
        {name(std::string(79, 'v')), 79, ""},
        {std::string(85, 'w') + "   ", 85, ""},  // a longer name is kept whole
    };
    for (const Case& k : cases) {
        bodyFile.open();
        comtop.instnamq(1) = k.name;
        const Lines lines = run();
        EXPECT_EQ(comtop.lennam(1), k.lennam) << k.name;
        const std::string expected =
            *k.line ? std::string(k.line) : R"(\setname1{)" + k.name.substr(0, static_cast<std::size_t>(k.lennam)) + "}";
        EXPECT_EQ(lineStarting(lines, R"(\setname)"), expected);
    }
}

TEST_F(Preamble, ManyStavesInOneInstrument) {
    comnvi.nstinst(1) = 10;
    clefs = "bbbbbttttt";
    Call c;
    c.nstaves = 10;
    const Lines lines = run(c);
    // A staff count of two digits needs braces, as TeX would otherwise read only the 1. The clefs
    // follow as ten digits in one group, b as 6 and t as 0.
    EXPECT_TRUE(has(lines, R"(\setstaffs1{10})"));
    EXPECT_TRUE(has(lines, R"(\setclef1{6666600000})"));
}

TEST_F(Preamble, DryPassWritesNothingButDecidesTheSame) {
    comlast.texout = 0;
    comnvst.nobigist = false;
    comnvi.nstinst(1) = 1;
    comnvi.nstinst(2) = 1;
    comtop.instnamq(1) = name("Oboe");
    comtop.instnamq(2) = name("");
    // Cleared so that the lengths 4 and 1 checked below can only come from the dry pass.
    comtop.lennam(1) = 0;
    comtop.lennam(2) = 0;
    clefs = "tt";
    Call c;
    c.nstaves = 2;
    c.ninstr = 2;
    // A distance of 24 is above 20, so the large form is chosen and xintstf becomes 10 even though
    // no line is written.
    c.xintst = 24.0f;
    EXPECT_TRUE(run(c).empty());
    EXPECT_TRUE(lbigpage);
    EXPECT_FLOAT_EQ(comarp.xintstf, 10.0f);
    EXPECT_EQ(comtop.lennam(1), 4);
    EXPECT_EQ(comtop.lennam(2), 1);
    EXPECT_EQ(h.console(), "");

    // The writing pass that follows writes the whole preamble.
    comlast.texout = 1;
    // Reset so that the writing pass has to make the same decision itself and not inherit it from
    // the dry pass.
    lbigpage = false;
    const Lines lines = run(c);
    EXPECT_EQ(lines.size(), 27u);
    EXPECT_TRUE(lbigpage);
    EXPECT_TRUE(has(lines, R"(\stafftopmarg0pt\staffbotmarg5\Interligne\interstaff{10}\relax)"));
}

}  // namespace
}  // namespace zvk
