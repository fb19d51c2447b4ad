// The first pass refuses the symbol that would overflow one of the second pass's side lists; a full list is read.
#include "pass1/scan_list_limits.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/capacities.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass1_lists.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/pass2_fixture.hpp"

namespace zvk {
namespace {

constexpr int kHeaderLines = 4;  // lines of test::header2()
constexpr int kBar = 16;         // sixteenths of a 4/4 bar

// A block whose items each take one line. Item k sits on line
// kHeaderLines + prefixLines + k at column `col`.
struct ListCase {
    const char* name;
    int capacity;
    std::function<std::string(int n)> prefix;  // lines before the items, for n items
    int prefixLines;
    std::function<std::string(int k)> item;    // the line of item k
    int itemSixteenths;                        // time each item line takes
    int prefixSixteenths;
    bool itemAfterNote;   // the item follows the note it belongs to on its line
    const char* suffix;   // after the items, before the notes that complete the bar
    int col;
    const char* message;  // the report's text
    std::function<int()> filed;  // entries the second pass filed
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

std::string none(int) { return ""; }

// The block: prefix, n item lines, sixteenths that complete the last bar,
// and the end of the block.
std::string musicOf(const ListCase& c, int n) {
    std::string music = c.prefix(n);
    for (int k = 1; k <= n; ++k) music += c.item(k) + "\n";
    music += c.suffix;
    const int used = c.prefixSixteenths + n * c.itemSixteenths;
    const int fill = used == 0 ? kBar : (kBar - used % kBar) % kBar;
    for (int k = 1; k <= fill; ++k) music += "c1 ";
    return music + "/\n";
}

std::string blockOf(const ListCase& c, int n) { return test::header2() + musicOf(c, n); }

// The bar shown for item k: a note that ends a bar moves the count on.
int barOf(const ListCase& c, int k) {
    const int before = c.prefixSixteenths + (k - 1) * c.itemSixteenths;
    const int upTo = before + (c.itemAfterNote ? c.itemSixteenths : 0);
    return upTo / kBar + 1;
}

std::string report(int line, int bar, const std::string& shown, int col) {
    return "\n ERROR in line " + std::to_string(line) + ", bar " + std::to_string(bar) + " " + shown + "\n" +
           std::string(static_cast<std::size_t>(col), ' ') + "v\n";
}

class ListLimits : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListLimits, AFullListIsReadByTheSecondPass) {
    const ListCase& c = GetParam();
    test::SecondPassRead r(blockOf(c, c.capacity));
    ASSERT_EQ(r.pass1Status, -1) << r.h.console();
    ASSERT_EQ(r.start(), -1) << r.h.console();
    ASSERT_EQ(r.block(), -1) << r.h.console();
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(c.filed(), c.capacity);
    EXPECT_EQ(r.h.console().find("Capacity exceeded"), std::string::npos) << r.h.console();
    EXPECT_EQ(r.h.console().find("ERROR"), std::string::npos) << r.h.console();
}

TEST_P(ListLimits, OneMoreIsRefusedAtItsSymbol) {
    const ListCase& c = GetParam();
    const int k = c.capacity + 1;
    test::SecondPassRead r(blockOf(c, k));
    EXPECT_EQ(r.pass1Status, 1) << r.h.console();
    const int line = kHeaderLines + c.prefixLines + k;
    EXPECT_NE(r.h.console().find(report(line, barOf(c, k), c.message, c.col)), std::string::npos) << r.h.console();
    EXPECT_EQ(r.h.errorRecord(), std::string(6 - std::to_string(line).size(), ' ') + std::to_string(line) + "\n");
}

// Each block starts with empty lists. The slur case leaves one slur and one
// tie open, which the next block keeps in the list.
TEST_P(ListLimits, EachBlockStartsAgain) {
    const ListCase& c = GetParam();
    const bool carries = std::string(c.name) == "Slurs";
    test::SecondPassRead r(blockOf(c, c.capacity) + musicOf(c, c.capacity));
    if (!carries) {
        EXPECT_EQ(r.pass1Status, -1) << r.h.console();
        return;
    }
    EXPECT_EQ(r.pass1Status, 1) << r.h.console();
    // One slur and one tie still open: item capacity - 1 of the second block
    // is one too many.
    const int line = kHeaderLines + (c.prefixLines + c.capacity + 1) + c.prefixLines + c.capacity - 1;
    EXPECT_EQ(r.h.errorRecord(), std::string(6 - std::to_string(line).size(), ' ') + std::to_string(line) + "\n");
}

const std::vector<ListCase> kLists = {
    {"ChordNotes", kChordNotes, [](int) { return std::string("c0\n"); }, 1, [](int) { return std::string("zd"); }, 0,
     kBar, false, "", 1, "Too many chord notes in this input block (at most 193)", [] { return comtrill.ncrdnote; }},
    {"Trills", kTrillRecords, none, 0, [](int) { return std::string("c1 oT"); }, 1, 0, true, "", 4,
     "Too many trills with an extension line in this input block (at most 18)", [] { return comtrill.ntrilblk; }},
    {"RepeatedTrills", kTrillRecords, none, 0,
     [](int k) { return std::string(k == 1 ? "c1 oT: " : "c1"); }, 1, 0, false, "o: ", 1,
     "Too many trills with an extension line in this input block (at most 18)", [] { return comtrill.ntrilblk; }},
    {"OrnamentShifts", kOrnamentShifts, none, 0, [](int) { return std::string("c1 o.+2"); }, 1, 0, true, "", 4,
     "Too many shifted ornaments in this input block (at most 63)", [] { return comtrill.nornsh; }},
    {"BreathMarks", kBreathMarks, none, 0, [](int k) { return std::string(k % 2 ? "c1 ob" : "c1 oc+1"); }, 1, 0,
     true, "", 4, "Too many breath marks and caesuras in this input block (at most 39)", [] { return comcb.ncbmark; }},
    {"GraceGroups", kGraceGroups, none, 0, [](int) { return std::string("Ga c1"); }, 1, 0, false, "", 1,
     "Too many grace-note groups in this input block (at most 37)", [] { return comgrace.ngrgrp; }},
    {"GraceNotes", kGraceNotes, [](int n) { return "G" + std::to_string(n); }, 0,
     [](int) { return std::string("a"); }, 0, 0, false, "", 1, "Too many grace notes in this input block (at most 74)",
     [] { return comgrace.igr1(comgrace.ngrgrp) + comgrace.ngrnote(comgrace.ngrgrp) - 1; }},
    {"Dynamics", kDynamics, none, 0, [](int) { return std::string("c1 Dp"); }, 1, 0, true, "", 4,
     "Too many dynamic marks in this input block (at most 99)", [] { return comdyn.ndynmk; }},
    {"TextDynamics", kTextDynamics, none, 0, [](int) { return std::string("c1 D\"dolce\""); }, 1, 0, true, "", 4,
     "Too many text dynamics in this input block (at most 41)", [] { return comdyn.ntxdyn; }},
    {"LiteralStrings", kLiteralStrings, none, 0, [](int) { return std::string("\\x\\ \\y\\ c1"); }, 1, 0, false, "", 1,
     "Too many literal TeX strings before notes in this input block (at most 83)",
     [] { return comgrace.nlitstr; }},
    {"ArpeggioShifts", kArpeggioShifts, none, 0, [](int) { return std::string("c1 ?-1"); }, 1, 0, true, "", 4,
     "Too many shifted arpeggios in this input block (at most 20)", [] { return comarpshift.narpsh; }},
    {"UserSpaces", kUserSpaces, none, 0, [](int) { return std::string("XP1 X2 c1"); }, 1, 0, false, "", 5,
     "Too many user spaces in this input block (at most 50)", [] { return comudsp.nusrsp; }},
    {"Figures", kFiguresPerLine, none, 0, [](int) { return std::string("c1 6"); }, 1, 0, true, "", 4,
     "Too many figures in voice 1 in this input block (at most 74)", [] { return comfig.nfig(1); }},
    {"UserShifts", kUserShifts, none, 0, [](int) { return std::string("XS1 XP2 c1"); }, 1, 0, false, "", 1,
     "Too many user shifts in one voice in this input block (at most 20)", [] { return comudsp.kusrsh(1); }},
    {"DotShifts", kUserShifts, none, 0, [](int) { return std::string("c1d+1 c3"); }, 2, 0, false, "", 3,
     "Too many dot shifts in one voice in this input block (at most 20)", [] { return comcc.ndotsh(1); }},
    {"ForcedBeams", kForcedBeams, none, 0, [](int) { return std::string("[ c1 ]"); }, 1, 0, false, "", 1,
     "Too many forced beams in one voice in this input block (at most 40)", [] { return comfb.nfbeam(1); }},
    {"Slurs", kSlurRecords, [](int) { return std::string("c0\n"); }, 1,
     [](int k) { return std::string(k % 3 == 0 ? "t" : "sA"); }, 0, kBar, false, "", 1,
     "Too many slurs and ties in this input block, with those still open (at most 202)",
     [] { return all.nslrec; }},
};

// Two staves: the per-voice lists fill once for each voice, and voice 2's
// figures make figure line 2.
struct VoiceCase {
    const char* item;  // one sixteenth with its item
    int capacity;
    std::function<int(int ivx)> filed;
    const char* message;
};

std::string voiceLine(const std::string& item, int n) {
    std::string music;
    for (int k = 1; k <= n; ++k) music += item + "\n";
    for (int k = n; k % kBar != 0; ++k) music += "c1 ";
    return music + "/\n";
}

TEST(VoiceLists, EachVoiceHasItsOwnList) {
    const std::vector<VoiceCase> cases = {
        {"XS1 c1", kUserShifts, [](int ivx) { return comudsp.kusrsh(ivx); },
         "Too many user shifts in one voice in this input block (at most 20)"},
        {"[ c1 ]", kForcedBeams, [](int ivx) { return comfb.nfbeam(ivx); },
         "Too many forced beams in one voice in this input block (at most 40)"},
        {"c1 6", kFiguresPerLine, [](int ivx) { return comfig.nfig(ivx); },
         "Too many figures in the second figure voice in this input block (at most 74)"},
    };
    for (const VoiceCase& c : cases) {
        {
            test::SecondPassRead r(test::header2(2) + voiceLine(c.item, c.capacity) + voiceLine(c.item, c.capacity));
            ASSERT_EQ(r.pass1Status, -1) << c.item << r.h.console();
            ASSERT_EQ(r.start(), -1) << c.item << r.h.console();
            ASSERT_EQ(r.block(), -1) << c.item << r.h.console();
            EXPECT_EQ(c.filed(1), c.capacity) << c.item;
            EXPECT_EQ(c.filed(2), c.capacity) << c.item;
            EXPECT_EQ(r.h.console().find("Capacity exceeded"), std::string::npos) << r.h.console();
        }
        test::SecondPassRead r(test::header2(2, "4 4 4 4", "0", "tb") + voiceLine(c.item, c.capacity) +
                               voiceLine(c.item, c.capacity + 1));
        EXPECT_EQ(r.pass1Status, 1) << c.item;
        // Five header lines; voice 2 starts after voice 1's items and the
        // line that ends it.
        const int line = 5 + (c.capacity + 1) + (c.capacity + 1);
        const int col = static_cast<int>(std::string(c.item).find_first_of(c.item[0] == 'c' ? "6" : "X["));
        // A figure follows its note, the others come before theirs.
        const int bar = c.item[0] == 'c' ? (c.capacity + 1) / kBar + 1 : c.capacity / kBar + 1;
        EXPECT_NE(r.h.console().find(report(line, bar, c.message, col + 1)), std::string::npos)
            << c.item << r.h.console();
    }
}

// "[:" repeats the beam with its length: every later pair of sixteenths
// of the voice gets a beam of its own.
std::string repeatedBeams(int pairs) {
    std::string music = "[: c1 d ]\n";
    for (int k = 1; k <= pairs; ++k) music += "c1 d\n";
    for (int k = 2 + 2 * pairs; k % kBar != 0; ++k) music += "c1 ";
    return test::header2() + music + "/\n";
}

TEST(BeamList, RepeatedBeamsCountAtTheNotesThatStartThem) {
    {
        test::SecondPassRead r(repeatedBeams(kForcedBeams - 1));
        ASSERT_EQ(r.pass1Status, -1) << r.h.console();
        ASSERT_EQ(r.start(), -1) << r.h.console();
        ASSERT_EQ(r.block(), -1) << r.h.console();
        EXPECT_EQ(comfb.nfbeam(1), kForcedBeams);
        EXPECT_EQ(r.h.console().find("Capacity exceeded"), std::string::npos) << r.h.console();
    }
    test::SecondPassRead r(repeatedBeams(kForcedBeams));
    EXPECT_EQ(r.pass1Status, 1);
    // Pair 40 starts after 2 + 78 sixteenths, in bar 6.
    EXPECT_NE(r.h.console().find(report(kHeaderLines + 1 + kForcedBeams, 6,
                                        "Too many forced beams in one voice in this input block (at most 40)", 1)),
              std::string::npos)
        << r.h.console();
}

// Block 1 leaves one slur of every id open (the 35 named ids and the
// default one); block 2 holds `records` slur symbols on one note.
std::string openSlursThen(int records) {
    std::string music = "c0";
    for (char id = '0'; id <= 'Z'; ++id)
        if ((id <= '9' || id >= 'A') && id != 'H') music += std::string(" s") + id;
    music += " s /\nc0\n";
    for (int k = 1; k <= records; ++k) music += "s\n";
    return test::header2() + music + "/\n";
}

TEST(SlurList, SlursLeftOpenCountInTheNextBlock) {
    const int open = 36;
    {
        test::SecondPassRead r(openSlursThen(kSlurRecords - open));
        ASSERT_EQ(r.pass1Status, -1) << r.h.console();
    }
    test::SecondPassRead r(openSlursThen(kSlurRecords - open + 1));
    EXPECT_EQ(r.pass1Status, 1);
    const int line = 6 + kSlurRecords - open + 1;
    // Block 2's whole note ends bar 2: the slurs after it show bar 3.
    EXPECT_NE(r.h.console().find(report(line, 3, "Too many slurs and ties in this input block, with those still open "
                                                 "(at most 202)",
                                        1)),
              std::string::npos)
        << r.h.console();
}

TEST(SlurList, ClosedSlursLeaveTheList) {
    std::string music = "c0";
    for (int k = 1; k <= 20; ++k) music += " sA sA";
    music += " /\nc0\n";
    for (int k = 1; k <= kSlurRecords; ++k) music += "s\n";
    test::SecondPassRead r(test::header2() + music + "/\n", true);
    EXPECT_EQ(r.pass1Status, -1) << r.h.console();
}

// The optimiser runs the first pass again: slurs left open at the end of
// the piece must not count in its first block.
TEST(SlurList, ARepeatedPassStartsWithAnEmptyList) {
    const ListCase& slurs = kLists.back();
    ASSERT_EQ(std::string(slurs.name), "Slurs");
    test::SecondPassRead r(blockOf(slurs, slurs.capacity));
    ASSERT_EQ(r.pass1Status, -1) << r.h.console();
    ASSERT_FALSE(c1omlists.slopen1.empty());
    bool isfirst = false;
    int nsysout = 0;
    SystemTable nbarpsys;
    nbarpsys(1) = 1;
    bool isoptim = true;
    EXPECT_EQ(test::stopStatus([&] { zvka("song", 4, isfirst, nsysout, nbarpsys, isoptim); }), -1)
        << r.h.console();
}

// Xtuplets outside the user's forced beams get a forced beam of their own
// in the second pass: they count in the voice's forced beams.
std::string xtuplets(int n, bool inBeams) {
    std::string music;
    for (int k = 1; k <= n; ++k) music += inBeams ? "[ c4x3 d e ]\n" : "c4x3 d e\n";
    for (int k = n; k % 4 != 0; ++k) music += "c4 ";
    return test::header2() + music + "/\n";
}

TEST(BeamList, XtupletsOutsideForcedBeamsCount) {
    EXPECT_EQ(test::SecondPassRead(xtuplets(kForcedBeams, false)).pass1Status, -1);
    // Inside forced beams they take no entry of their own.
    EXPECT_EQ(test::SecondPassRead(xtuplets(kForcedBeams, true)).pass1Status, -1);
    test::SecondPassRead r(xtuplets(kForcedBeams + 1, false));
    EXPECT_EQ(r.pass1Status, 1);
    EXPECT_NE(r.h.console().find(report(kHeaderLines + kForcedBeams + 1, 11,
                                        "Too many forced beams in one voice in this input block (at most 40)", 3)),
              std::string::npos)
        << r.h.console();
}

TEST(BeamList, XtupletsAndForcedBeamsShareTheCount) {
    // 20 xtuplets, then forced beams of two eighths.
    auto music = [](int beams) {
        std::string m;
        for (int k = 1; k <= 20; ++k) m += "c4x3 d e\n";
        for (int k = 1; k <= beams; ++k) m += "[ c8 d ]\n";
        for (int k = 20 + beams; k % 4 != 0; ++k) m += "c4 ";
        return test::header2() + m + "/\n";
    };
    EXPECT_EQ(test::SecondPassRead(music(20)).pass1Status, -1);
    test::SecondPassRead r(music(21));
    EXPECT_EQ(r.pass1Status, 1);
    EXPECT_NE(r.h.console().find(report(kHeaderLines + 41, 11,
                                        "Too many forced beams in one voice in this input block (at most 40)", 1)),
              std::string::npos)
        << r.h.console();
}

// Four staves: staves 1 to 3 hold `bars` bars of 64ths each (192 notes a
// bar), staff 4 the given line.
std::string fullBars(int bars, const std::string& staff4) {
    std::string music;
    for (int v = 1; v <= 3; ++v) {
        for (int line = 1; line <= 2 * bars; ++line) {
            music += "c6";
            for (int k = 2; k <= 32; ++k) music += " c";
            music += "\n";
        }
        music += "/\n";
    }
    return test::header2(4) + music + staff4 + " /\n";
}

struct BarNotesCase {
    const char* name;
    const char* staff4;
    int col;  // column of the note refused, 0 when the bar is accepted
};

TEST(BarNotes, ABarHoldsAtMost200NotesAndRestsInAllVoices) {
    const std::vector<BarNotesCase> cases = {
        {"200 notes", "c8 c c c c c c c", 0},
        {"chord notes do not count", "c8 zd c zd c c c c c c", 0},
        {"the 201st note", "c8 c c c c c c c1 c", 19},
        {"the 201st is a rest", "r8 c c c c c c c1 r1", 19},
        {"xtuplet notes each count", "c4x3 d e c8 c c c c c", 21},
    };
    for (const BarNotesCase& c : cases) {
        test::SecondPassRead r(fullBars(1, c.staff4));
        if (c.col == 0) {
            EXPECT_EQ(r.pass1Status, -1) << c.name << r.h.console();
            continue;
        }
        EXPECT_EQ(r.pass1Status, 1) << c.name;
        // Seven header lines, two lines and the block end for each of staves 1 to 3.
        const int line = 7 + 3 * 3 + 1;
        EXPECT_NE(r.h.console().find(report(line, 1, "A bar can hold at most 200 notes and rests in all voices", c.col)),
                  std::string::npos)
            << c.name << r.h.console();
        EXPECT_EQ(r.h.errorRecord(), "    " + std::to_string(line) + "\n") << c.name;
    }
}

TEST(BarNotes, EachBarCountsAlone) {
    test::SecondPassRead r(fullBars(2, "c8 c c c c c c c c c c c c c c c"));
    EXPECT_EQ(r.pass1Status, -1) << r.h.console();
    // The next block starts again.
    test::SecondPassRead again(fullBars(1, "c8 c c c c c c c") + "c0\n/\nc0\n/\nc0\n/\nc8 c c c c c c c /\n");
    EXPECT_EQ(again.pass1Status, -1) << again.h.console();
}

INSTANTIATE_TEST_SUITE_P(Lists, ListLimits, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zvk
