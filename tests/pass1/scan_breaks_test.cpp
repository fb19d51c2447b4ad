// Forced line, page and movement breaks in the first pass's scanner.
#include "pass1/scan_breaks.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/records/constant_tables.hpp"
#include "common/records/pass1_state.hpp"
#include "pass1/scan_fixture.hpp"

namespace zvk {
namespace {

// Checks the break symbols that begin with "L" by scanning them and reading the break tables, or
// the report when a symbol is refused. BreakScan wraps a MusicScan and adds what the header would
// have given: the numbers of pages and systems, and the instruments with their staves. A test that
// needs other instruments overwrites these after building the BreakScan and before block(). One
// scan can fill several tables, since a page or movement break also enters a line break.
struct Plan {
    int npages = 2;
    int nsyst = 8;
};

// A scan with the page plan of the header set as the first pass sets it.
struct BreakScan {
    explicit BreakScan(const std::string& music, Plan plan = {}, test::ScanSetup setup = {}) : scan(music, setup) {
        compage.npages = plan.npages;
        compage.nsyst = plan.nsyst;
        comkeys.noinst = 2;
        c1omget.nstafinst(1) = 1;
        c1omget.nstafinst(2) = 1;
        // Entry 0 holds the staves at the start, less one; later entries belong to the line
        // breaks. The scan member is built before this body runs, so a1ll.nv1 already has its
        // value from the setup.
        compage.nvm1lbrk(0) = a1ll.nv1 - 1;
    }
    test::MusicScan scan;
};

// Gives the whole report as one string, so that a test finds the message and its marker together.
// The "v" follows col blanks: column 2 gives two blanks and then the "v".
std::string report(int line, int bar, const std::string& shown, int col) {
    return "\n ERROR in line " + std::to_string(line) + ", bar " + std::to_string(bar) + " " + shown + "\n" +
           std::string(static_cast<std::size_t>(col), ' ') + "v\n";
}

// The first break puts bar 2 at system 3 and page 2 at that same system. The second puts bar 3 at
// system 5. With one staff, nvm1lbrk holds 1 - 1 = 0.
TEST(ForcedBreaks, LineAndPageBreakEntries) {
    BreakScan b("c0 | L3P2 c0 | L5 c0 /");
    ASSERT_EQ(b.scan.block(), -1) << b.scan.h.console();
    EXPECT_EQ(compage.nlinebrk, 2);
    EXPECT_EQ(compage.ibarlbrk(1), 2);
    EXPECT_EQ(compage.isyslbrk(1), 3);
    EXPECT_EQ(compage.ibarlbrk(2), 3);
    EXPECT_EQ(compage.isyslbrk(2), 5);
    EXPECT_EQ(compage.nvm1lbrk(1), 0);
    EXPECT_EQ(compage.npagebrk, 1);
    EXPECT_EQ(compage.ipagpbrk(1), 2);
    EXPECT_EQ(compage.isyspbrk(1), 3);
    EXPECT_EQ(compage.nmovbrk, 0);
}

TEST(ForcedBreaks, BreakInALaterBlockStartsItsBar) {
    BreakScan b("c0 | c0 /\nc0 | L3 c0 /");
    ASSERT_EQ(b.scan.block(), -1);
    ASSERT_EQ(b.scan.nextBlock(), -1) << b.scan.h.console();
    // Bars are counted through the piece: two in the first block, and the break comes before the
    // second bar of the next, so 2 + 2 = 4.
    EXPECT_EQ(compage.ibarlbrk(1), 4);
}

TEST(ForcedBreaks, MovementIndentations) {
    BreakScan b("L2M c0 | L4Mi.1c c0 | L6M+99r- c0 | L7Mi.05 c0 /");
    // A movement break without "i" takes the indentation in force. For the first one that is this
    // value, and for "L6M+99r-" it is the 0.1 that "L4Mi.1c" set.
    c1omget.sysindent1 = 0.25f;
    ASSERT_EQ(b.scan.block(), -1) << b.scan.h.console();
    ASSERT_EQ(compage.nmovbrk, 4);
    EXPECT_EQ(compage.isysmov(1), 2);
    EXPECT_EQ(compage.isysmov(2), 4);
    EXPECT_EQ(compage.isysmov(3), 6);
    EXPECT_EQ(compage.isysmov(4), 7);
    EXPECT_FLOAT_EQ(compage.indmov(1), 0.25f);  // the header's
    EXPECT_FLOAT_EQ(compage.indmov(2), 0.1f);
    EXPECT_FLOAT_EQ(compage.indmov(3), 0.1f);  // the previous movement's
    EXPECT_FLOAT_EQ(compage.indmov(4), 0.05f);
    EXPECT_EQ(compage.nlinebrk, 4);
}

TEST(ForcedBreaks, NewInstrumentListRebuildsTheStaves) {
    // Three staves of three instruments; the movement keeps instruments 3
    // and 1, and the block goes on with two staves.
    BreakScan b("L4Mn231tb c0 /\nc2 c /", {}, {.nv1 = 3});
    comkeys.noinst = 3;
    c1omget.nstafinst(3) = 1;
    ASSERT_EQ(b.scan.block(), -1) << b.scan.h.console();
    EXPECT_FALSE(b.scan.isinblock);
    // The new list takes effect inside the block that holds it, so the block is complete after two
    // voices and no third is awaited. Entry 0 keeps the old count, 3 - 1 = 2.
    EXPECT_EQ(a1ll.nv1, 2);
    EXPECT_EQ(compage.nvm1lbrk(1), 1);
    EXPECT_EQ(compage.nvm1lbrk(0), 2);
    EXPECT_EQ(a1ll.nnotes1(2), 2);
}

TEST(ForcedBreaks, NewInstrumentListOfMoreThanTwelveStaves) {
    BreakScan b("L4Mn:12:10123456789:11:12" + std::string(13, 't') + " c0 /");
    comkeys.noinst = 12;
    // Instrument 10 has two staves, so twelve instruments need 13. The report marks column 25, the
    // end of the instrument list, so the total is checked before the clefs are read.
    for (int i = 1; i <= 12; ++i) c1omget.nstafinst(i) = i == 10 ? 2 : 1;
    EXPECT_EQ(b.scan.block(), 1);
    EXPECT_NE(b.scan.h.console().find(report(1, 1, "New instrument list has more than 12 staves", 25)),
              std::string::npos)
        << b.scan.h.console();
}

TEST(ForcedBreaks, TwelveInstrumentsInTheColonForm) {
    // Numbers of two digits are written with a colon before them, the count as well as the
    // instruments; 1 to 9 stand bare. The scan starts with one staff and needs twelve voices once
    // the list is read, hence the eleven lines added below.
    std::string music = "L4Mn:12123456789:10:11:12" + std::string(12, 't') + " c0 /";
    for (int k = 2; k <= 12; ++k) music += "\nc0 /";
    BreakScan b(music);
    comkeys.noinst = 12;
    for (int i = 1; i <= 12; ++i) c1omget.nstafinst(i) = 1;
    ASSERT_EQ(b.scan.block(), -1) << b.scan.h.console();
    EXPECT_EQ(a1ll.nv1, 12);
    EXPECT_EQ(compage.nvm1lbrk(1), 11);
    EXPECT_FALSE(b.scan.isinblock);
}

struct RefusedBreak {
    const char* name;
    std::string music;
    Plan plan;
    int col;
    std::string shown;
};

// GoogleTest finds this by the argument's type and prints the case name when a test fails, instead
// of the raw bytes of the struct.
void PrintTo(const RefusedBreak& c, std::ostream* os) { *os << c.name; }

class BreakRefused : public ::testing::TestWithParam<RefusedBreak> {};

TEST_P(BreakRefused, StopsWithTheReport) {
    const RefusedBreak& c = GetParam();
    BreakScan b(c.music, c.plan);
    // Some cases have no page count, where a line break can raise a question. With "y" waiting, a
    // stop must come from the symbol itself and not from a missing answer.
    b.scan.h.setInput("y\n");
    EXPECT_EQ(b.scan.block(), 1) << b.scan.h.console();
    EXPECT_NE(b.scan.h.console().find(report(1, 1, c.shown, c.col)), std::string::npos) << b.scan.h.console();
    EXPECT_EQ(b.scan.h.errorRecord(), "     1\n");
}

// An empty plan means 2 pages and 8 systems, so "P3" and "L9" are just out of range. System
// numbers must rise and the first must be above 1, which is why "L1" gets the message about a
// later line. A report marks the end of a number that was read whole, as in "L3Mi1.25" at column
// 8, or else the character that does not fit.
const std::vector<RefusedBreak> kRefused = {
    {"NoSystemNumber", "Lx c0 /", {}, 2, "Need integer to define forced line break"},
    {"SystemOne", "L1 c0 /", {}, 2, "You already forced a line break at a later line"},
    {"EarlierSystem", "L5 L3 c0 /", {}, 5, "You already forced a line break at a later line"},
    {"SameSystem", "L5 L5 c0 /", {}, 5, "You already forced a line break at a later line"},
    {"BeyondTheSystems", "L9 c0 /", {}, 3, "Forced line break at line num > nsyst"},
    {"AfterTheSystem", "L3x c0 /", {}, 3, "Must have \" \", \"P\", or \"M\" here"},
    {"NoPageNumber", "L3P c0 /", {}, 4, "Need integer to define forced page break"},
    {"BeyondThePages", "L3P3 c0 /", {}, 4, "Forced page break at page num > npages"},
    {"PageOne", "L3P1 c0 /", {}, 4, "Forced page break numbers must increase"},
    {"PagesDoNotIncrease", "L2P2 L4P2 c0 /", {}, 9, "Forced page break numbers must increase"},
    {"AfterThePage", "L3P2x c0 /", {}, 5, "Illegal character in linebreak symbol"},
    {"NoPageCountAfterTheSystem", "L3x c0 /", {.npages = 0, .nsyst = 4}, 3, "Illegal character in linebreak symbol"},
    {"NoPageCountPageBreak", "L3P1 c0 /", {.npages = 0, .nsyst = 4}, 4, "Forced page break at page num > npages"},
    {"MovementOption", "L3Mx c0 /", {}, 4, "Illegal character after Movement break symbol"},
    {"MovementPlus", "L3M+x c0 /", {}, 5, "Integer required here"},
    {"MovementArgumentWide", "L3M+100 c0 /", {}, 7, "Number after \"+\" in movement break must be at most 99"},
    {"MovementIndentStart", "L3Mi0.5 c0 /", {}, 5, "Decimal number required here"},
    {"MovementIndentOne", "L3Mi1 c0 /", {}, 5, "Movement indentation must be less than 1"},
    {"MovementIndentLarge", "L3Mi1.25 c0 /", {}, 8, "Movement indentation must be less than 1"},
    {"MovementNames", "L3Mrx c0 /", {}, 5, "Must have \"+\" or \"-\" after \"r\" as movement break option"},
    {"NoInstruments", "L3Mn0 c0 /", {}, 5, "New noinst must come here"},
    {"InstrumentCountNotADigit", "L3Mn; c0 /", {}, 5, "New noinst must come here"},
    {"ColonNotTen", "L3Mn:2 c0 /", {}, 6, "Only permissible character here is \"1\""},
    {"ColonBeyondTwelve", "L3Mn:13 c0 /", {}, 7, "Only permissible characters here are \"0\", \"1\", or \"2\""},
    {"InstrumentNotInHeader", "L3Mn13t c0 /", {}, 6, "Must enter inst. # from orig. list here"},
    {"InstrumentColonNotInHeader", "L3Mn1:10t c0 /", {}, 8, "Must enter inst. # from orig. list here"},
    {"InstrumentZero", "L3Mn10t c0 /", {}, 6, "Must enter inst. # from orig. list here"},
    {"ClefOfNewStaff", "L3Mn11x c0 /", {}, 7, "Must have t,s,m,a,n,r,b,f or 1-7 as clef symbol here"},
    {"NewInstrumentsInsideTheBlock", "c4 L3Mn11t d e f /", {}, 7,
     "New instrument list only OK in voice 1, at start of block"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BreakRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ForcedBreaks, NewInstrumentsOnlyInTheFirstStaff) {
    // The list stands at the start of its line but in the second voice, when voice 1 has already
    // been read with the old staves. The marker is at the "n" in column 4.
    BreakScan b("c0 /\nL3Mn11t c0 /", {}, {.nv1 = 2});
    EXPECT_EQ(b.scan.block(), 1);
    EXPECT_NE(b.scan.h.console().find(report(2, 1, "New instrument list only OK in voice 1, at start of block", 4)),
              std::string::npos)
        << b.scan.h.console();
}

// The tables keep room for the end entry that the layout adds.
struct CapacityCase {
    std::string symbol;  // one break, "#" standing for its number
    // The number of entries that are accepted; the next one is refused.
    int most;
    std::string shown;
    char letter;  // the letter of the refused symbol that the report marks
};

// Puts k in place of each "#", so "L#P#" with 2 becomes "L2P2". The search can start afresh each
// time because the digits put in never contain a "#".
std::string numbered(const std::string& symbol, int k) {
    std::string s = symbol;
    for (std::size_t p = s.find('#'); p != std::string::npos; p = s.find('#')) s.replace(p, 1, std::to_string(k));
    return s;
}

TEST(ForcedBreaks, TablesAreFullAtTheirCapacity) {
    const std::vector<CapacityCase> cases = {
        {"L#", 39, "Too many forced line breaks (at most 39)", 'L'},
        {"L#P#", 17, "Too many forced page breaks (at most 17)", 'P'},
        {"L#M", 30, "Too many movement breaks (at most 30)", 'M'},
    };
    for (const CapacityCase& c : cases) {
        // One break per line, systems (and pages) 2, 3, ...
        std::string music;
        for (int k = 2; k <= c.most + 2; ++k) music += numbered(c.symbol, k) + "\n";
        music += "c0 /";
        // The plan is large enough that no number is out of range before the table is full. The
        // page and movement cases make 18 and 31 line breaks, below the 39 allowed, so the line
        // break table does not fill first.
        BreakScan b(music, {.npages = 40, .nsyst = 127});
        EXPECT_EQ(b.scan.block(), 1) << c.symbol;
        const std::string last = numbered(c.symbol, c.most + 2);
        const int col = static_cast<int>(last.find(c.letter)) + 1;
        EXPECT_NE(b.scan.h.console().find(report(c.most + 1, 1, c.shown, col)), std::string::npos)
            << c.symbol << b.scan.h.console();
    }
}

TEST(ForcedBreaks, QuestionWithoutAPageCount) {
    struct Answer {
        std::string input;
        int status;
    };
    // Only an answer of yes goes on. A no, an empty line and the end of the input all stop the
    // scan with status 1, and no error report follows the question.
    const std::vector<Answer> answers = {{"y\n", -1}, {"Yes\n", -1}, {"n\n", 1}, {"\n", 1}, {"", 1}};
    for (const Answer& a : answers) {
        BreakScan b("L3 c0 /", {.npages = 0, .nsyst = 4});
        b.scan.h.setInput(a.input);
        EXPECT_EQ(b.scan.block(), a.status) << a.input;
        EXPECT_EQ(b.scan.h.console(), "\n WARNING! You forced a line break at line 3 but npage = 0.  Continue?\n")
            << a.input;
        EXPECT_EQ(b.scan.h.log(), "") << a.input;
        if (a.status == -1) {
            EXPECT_EQ(compage.isyslbrk(1), 3) << a.input;
        }
    }
}

}  // namespace
}  // namespace zvk
