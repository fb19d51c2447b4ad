// The final TeX file: its layout from the scratch files, the placeholders given their values, and its failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "barwriter/tex_line.hpp"
#include "common/records/deferred_values.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/scratch_units.hpp"
#include "common/tex_body.hpp"
#include "pass2/tex_assembly.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

using Lines = std::vector<std::string>;

// Runs askfig on a scratch body and compares the song.tex it writes, after testing putast alone on
// single lines. A test puts preamble and music lines into bodyFile, with placeholders that the
// writing helpers mark, and appends the resolved amounts and widths to the common records.
// assemble then rewinds the body and calls askfig, and texFile reads the result back from disk.
// Values meet placeholders purely by order, so they must be appended in the order of the
// placeholders and in equal number. The scratch files and records are global, so SetUp puts them
// in a known state first.
struct PutastCase {
    float value;
    const char* number;  // the text between "\ast{" and "}"
};

class PutastTest : public ::testing::TestWithParam<PutastCase> {};

// The position is 1-based: "\qu c" fills columns 1 to 5, so the placeholder's backslash is in
// column 6. The placeholder is "\ask" plus five blanks, and all nine characters go, so no blank is
// left before "\qu d".
TEST_P(PutastTest, ThePlaceholderBecomesTheAmountAndTheRestFollows) {
    const PutastCase& c = GetParam();
    std::string line = "\\qu c\\ask     \\qu d";
    putast(c.value, 6, line);
    EXPECT_EQ(line, std::string("\\qu c\\ast{") + c.number + "}\\qu d");
}

// The number's form depends on the value. Small amounts take two decimals without a leading zero,
// larger ones are padded to five columns, and negative ones keep one decimal, so -0.74 gives "
// -0.7". Negative zero must print as ".00", without a sign.
INSTANTIATE_TEST_SUITE_P(Amounts, PutastTest,
                         ::testing::Values(PutastCase{0.5f, ".50"}, PutastCase{0.0f, ".00"}, PutastCase{-0.0f, ".00"},
                                           PutastCase{0.994f, ".99"}, PutastCase{0.995f, "1.00"},
                                           PutastCase{2.25f, "2.25"}, PutastCase{3.25f, "3.25"},
                                           // 9.995 as a float lies just below 9.995: 5 columns, rounded down
                                           PutastCase{9.995f, " 9.99"}, PutastCase{12.5f, "12.50"},
                                           PutastCase{99.99f, "99.99"},
                                           // too wide for 5 columns: the columns it needs, never stars
                                           PutastCase{99.995f, "100.00"}, PutastCase{120.0f, "120.00"},
                                           PutastCase{-0.74f, " -0.7"}, PutastCase{-1.5f, " -1.5"},
                                           PutastCase{-123.4f, "-123.4"}));

// The line grows here: nine placeholder characters become the ten of "\ast{2.25}", so 221
// characters turn into 222. The tail has to move right as a whole.
TEST(Putast, ALongLineIsNeverCut) {
    const std::string head(150, 'x');
    const std::string tail = std::string(60, 'y') + "}%";
    std::string line = head + "\\ask     " + tail;
    putast(2.25f, 151, line);
    EXPECT_EQ(line, head + "\\ast{2.25}" + tail);
}

// The preamble as the body holds it: five banner lines, the two "\input"
// lines, then the rest with the "\readmod" line.
const Lines kBanner = {"%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%", "%  song.tex   ", "%  written by zvk", "     ",
                       "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%"};
// The header block goes in before these two lines and the extra inputs and figure drops after
// them, so the tests depend on this order in the body.
const Lines kInputs = {"\\input musixtex", "\\input zvk"};

// Each test gets its own Harness, whose directory receives song.tex. texline and lentex are the
// line under construction and its length, and the two must be kept in step.
struct AssemblyTest : ::testing::Test {
    test::Harness h;
    std::string texline;
    int lentex = 0;

    // texout is 1 so that texWrite really stores lines. The three optional scratch files start
    // closed, and a test opens just those it wants askfig to find.
    void SetUp() override {
        comlast.texout = 1;
        bodyFile.open();
        headerTexFile.close();
        figureDropFile.close();
        literalTexFile.close();
    }
    // The closing slash is needed because askfig puts the job name directly after the path.
    std::string outpath() const { return h.dir().string() + "/"; }
    std::string texName() const { return outpath() + "song.tex"; }
    // Writes nine lines, so the first line a test adds is at index 9 of the finished file.
    void writePreamble() {
        for (const auto& l : kBanner) texWrite(l);
        for (const auto& l : kInputs) texWrite(l);
        texWrite("\\readmod{song}");
        texWrite("\\startmuflex\\startpiece\\addspace\\afterruleskip%");
    }
    // Returns -1 when askfig comes back normally, otherwise the status it stopped with. The rewind
    // is needed because the body has just been written and must be read from its start; 4 is the
    // length of "song".
    int assemble(int lfigon = 0, bool ishdrtex = false) {
        bodyFile.rewind();
        return test::stopStatus([&] { askfig(outpath(), static_cast<int>(outpath().size()), "song", 4, lfigon, ishdrtex); });
    }
    // Binary mode keeps stray carriage returns visible. getline hides whether the last line was
    // ended, which is why rawTexFile exists.
    Lines texFile() const {
        std::ifstream in(texName(), std::ios::binary);
        EXPECT_TRUE(in.good()) << texName();
        Lines lines;
        std::string l;
        while (std::getline(in, l)) lines.push_back(l);
        return lines;
    }
    std::string rawTexFile() const {
        std::ifstream in(texName(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // One note group with a writer's placeholder before each of two notes.
    void twoPlaceholders() {
        // lentex is 6 because "\notes" has six characters; the counts given to addstr are likewise
        // the exact lengths of their strings. The closing "%" is not added here but comes from
        // flushTexLine.
        texline = "\\notes";
        lentex = 6;
        addstr("\\qu c", 5, texline, lentex);
        addAskPlaceholder(texline, lentex);
        addstr("\\qu d", 5, texline, lentex);
        addAskPlaceholder(texline, lentex);
        addstr("\\qu e\\en", 8, texline, lentex);
        flushTexLine(texline, lentex);
    }
};

// The left list is taken by value, so joining onto kBannerOut does not change the constant.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Trailing blanks are gone, but the all-blank banner line stays as an empty line.
const Lines kBannerOut = {"%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%", "%  song.tex", "%  written by zvk", "",
                          "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%"};

TEST_F(AssemblyTest, TheFileIsLaidOutFromEveryScratchFileAndThePlaceholdersTakeTheirValues) {
    // The header's "---" block, as the header reader keeps it (128 columns).
    headerTexFile.open();
    // The text has 18 characters, and 110 blanks fill it up to 128. Both records lose their
    // trailing blanks on the way to the file, so the second ends up as an empty line.
    headerTexFile.write("\\def\\mytitle{Song}" + std::string(110, ' '));
    headerTexFile.write(std::string(128, ' '));
    // The figure drops of a piece of two systems.
    figureDropFile.open();
    figureDropFile.write("\\def\\fixdrop{\\advance\\sysno by 1\\ifcase\\sysno%");
    figureDropFile.write("\\figdrop= 4 \\figdtwo= 4 \\or%");
    figureDropFile.write("\\figdrop= 5 \\figdtwo= 4 \\fi}%");
    // Each of these two flags brings in one more "\input" line, musixpoi and musixbbm, placed
    // before the figure drops.
    compoi.ipoiused = 1;
    combbm.ibbmused = 1;
    // Type-2 literal TeX, far more than a thousand lines.
    comas3.ityp2tex = 1;
    literalTexFile.open();
    Lines literal;
    for (int i = 1; i <= 1205; ++i) literal.push_back("\\def\\lit" + std::to_string(i) + "{}%");
    // Index 600 holds "\lit601", as the loop counts from 1. This line gains trailing blanks and
    // the next becomes all blank, to show that the first is trimmed and the second kept as an
    // empty line.
    literal[600] += "   ";
    literal[601] = "      ";
    for (const auto& l : literal) literalTexFile.write(l);

    writePreamble();
    twoPlaceholders();
    // Hard spaces have a list of values separate from the amounts, so the two kinds can be mixed
    // freely in the body.
    writeHardSpacePlaceholder();
    texWrite("\\xardspace{    pt}%");  // typed by the user: no value
    texWrite("\\def\\x{\\ask     }%");   // the same
    writeHardSpacePlaceholder();
    texline.clear();
    lentex = 0;
    addAskPlaceholder(texline, lentex);
    addstr("\\qa c", 5, texline, lentex);
    addAskPlaceholder(texline, lentex);
    addstr("\\qa d\\en", 8, texline, lentex);
    flushTexLine(texline, lentex);
    writeHardSpacePlaceholder();
    texWrite("\\Endpiece");
    texWrite("\\bye");
    // The first two amounts go to the "\qu" line and the last two to the "\qa" line. The user's
    // own "\ask" in between takes none; otherwise -0.74 would land there and the counts would no
    // longer agree.
    for (float v : {0.5f, 2.25f, -0.74f, 120.0f}) appendAstval(v);
    // Widths are printed with one decimal in four columns: 2.5 gives " 2.5" and 12 gives "12.0".
    for (float v : {2.5f, 12.0f, 0.0f}) appendHardspval(v);

    ASSERT_EQ(assemble(1, true), -1) << h.console();
    literal[600] = "\\def\\lit601{}%";
    literal[601] = "";
    const Lines expected = kBannerOut + Lines{"\\def\\mytitle{Song}", ""} + kInputs +
                           Lines{"\\input musixpoi", "\\input musixbbm",
                                 "\\def\\fixdrop{\\advance\\sysno by 1\\ifcase\\sysno%",
                                 "\\figdrop= 4 \\figdtwo= 4 \\or%", "\\figdrop= 5 \\figdtwo= 4 \\fi}%",
                                 "\\readmod{song}"} +
                           literal +
                           Lines{"\\startmuflex\\startpiece\\addspace\\afterruleskip%",
                                 "\\notes\\qu c\\ast{.50}\\qu d\\ast{2.25}\\qu e\\en%",
                                 "\\hardspace{ 2.5pt}%",
                                 "\\xardspace{    pt}%",
                                 "\\def\\x{\\ask     }%",
                                 "\\hardspace{12.0pt}%",
                                 "\\ast{ -0.7}\\qa c\\ast{120.00}\\qa d\\en%",
                                 "\\hardspace{ 0.0pt}%",
                                 "\\Endpiece",
                                 "\\bye"};
    EXPECT_EQ(texFile(), expected);
    // The count of amounts is left as it was, while the type-2 flag is set back to 0.
    EXPECT_EQ(comas3.nastval, 4);
    EXPECT_EQ(comas3.ityp2tex, 0);
    EXPECT_FALSE(bodyFile.isOpen());
    EXPECT_FALSE(headerTexFile.isOpen());
    EXPECT_FALSE(figureDropFile.isOpen());
    EXPECT_FALSE(literalTexFile.isOpen());
}

TEST_F(AssemblyTest, LinesOfAnyLengthReachTheFileWholeAndInOrder) {
    writePreamble();
    Lines body;
    // The lengths jump about between 0 and 89 (37, 74, 21 and so on), so lines that were swapped,
    // joined or dropped would show.
    for (int i = 0; i < 400; ++i) body.push_back("\\qu c" + std::string(static_cast<std::size_t>(i * 37 % 90), 'd') + "%");
    body[100] = std::string(9000, 'a') + "%";
    body[101] = "";
    body[102] = std::string(20000, 'b');
    body[300] = std::string(8190, 'c');
    for (const auto& l : body) texWrite(l + "   ");
    ASSERT_EQ(assemble(), -1) << h.console();
    const Lines expected = kBannerOut + kInputs +
                           Lines{"\\readmod{song}", "\\startmuflex\\startpiece\\addspace\\afterruleskip%"} + body;
    EXPECT_EQ(texFile(), expected);
}

TEST_F(AssemblyTest, WithoutFiguresHeaderTexOrExtraInputsTheBodyIsCopiedAsItStands) {
    // The header file is open and holds a line, yet ishdrtex is false, so that argument and not
    // the state of the file decides whether it is copied.
    headerTexFile.open();
    headerTexFile.write("\\def\\unused{}");  // only a header "---" block is copied
    writePreamble();
    texWrite("\\notes\\qu c\\en%     ");
    texWrite("\\bye");
    ASSERT_EQ(assemble(), -1) << h.console();
    const Lines expected = kBannerOut + kInputs +
                           Lines{"\\readmod{song}", "\\startmuflex\\startpiece\\addspace\\afterruleskip%",
                                 "\\notes\\qu c\\en%", "\\bye"};
    EXPECT_EQ(texFile(), expected);
    // The last line must be ended too, which the line-by-line comparison cannot tell.
    EXPECT_EQ(rawTexFile().back(), '\n');
}

TEST_F(AssemblyTest, LongLinesAreCopiedWhole) {
    writePreamble();
    const std::string user = "\\def\\long{" + std::string(190, 'z') + "}%";
    texWrite(user);
    texline = std::string(140, 'w');
    lentex = 140;  // an over-long header text already in the line
    flushTexLine(texline, lentex);
    // The mark 131 is the 1-based column of the backslash after 130 letters. This line was not
    // built with addAskPlaceholder, so the position has to be given by hand.
    texWriteMarked(std::string(130, 'v') + "\\ask     \\qu c%", {131}, false);
    appendAstval(2.25f);
    ASSERT_EQ(assemble(), -1) << h.console();
    const Lines out = texFile();
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(out[9], user);
    EXPECT_EQ(out[10], std::string(140, 'w') + "%");
    EXPECT_EQ(out[11], std::string(130, 'v') + "\\ast{2.25}\\qu c%");
}

TEST_F(AssemblyTest, AFileOfTheSameNameIsReplaced) {
    {
        std::ofstream old(texName());
        // Appending to the old file would leave these lines in front of the banner, and the
        // comparison of all lines would fail.
        old << "old text\nthat is longer than the new file\n\n\n\n\n\n\n\n\n\n\n\n";
    }
    writePreamble();
    ASSERT_EQ(assemble(), -1) << h.console();
    const Lines expected =
        kBannerOut + kInputs + Lines{"\\readmod{song}", "\\startmuflex\\startpiece\\addspace\\afterruleskip%"};
    EXPECT_EQ(texFile(), expected);
}

// A dry pass resolves the same values and writes nothing; the writing pass
// that follows opens the body anew and sets the counts back.
TEST_F(AssemblyTest, ADryPassBeforeTheWritingPassChangesNothing) {
    // Both counts go back to 0 because assembling does not clear them. Without that, the second
    // writing pass would hold more than two amounts for its two placeholders and stop as a
    // mismatch.
    auto pass = [&](int texout) {
        comlast.texout = texout;
        bodyFile.open();
        comas3.nastval = 0;
        comhsp.nhardsp = 0;
        writePreamble();
        twoPlaceholders();
        writeHardSpacePlaceholder();
        appendAstval(0.5f);
        appendAstval(2.25f);
        appendHardspval(2.5f);
    };
    pass(1);
    ASSERT_EQ(assemble(), -1) << h.console();
    const Lines once = texFile();
    pass(0);
    // The dry pass leaves no body lines, so nothing is assembled after it.
    EXPECT_TRUE(bodyFile.records().empty());
    pass(1);
    ASSERT_EQ(assemble(), -1) << h.console();
    EXPECT_EQ(texFile(), once);
    EXPECT_EQ(once.back(), "\\hardspace{ 2.5pt}%");
    EXPECT_EQ(once[once.size() - 2], "\\notes\\qu c\\ast{.50}\\qu d\\ast{2.25}\\qu e\\en%");
}

struct MismatchCase {
    const char* name;
    int amounts;      // amounts resolved
    int widths;       // hard-space widths resolved
    const char* message;
};

// AssemblyTest is already a gtest Test, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class AssemblyMismatchTest : public AssemblyTest, public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(AssemblyMismatchTest, PlaceholdersAndValuesThatDoNotPairUpEndTheRunWithoutAFile) {
    const MismatchCase& c = GetParam();
    writePreamble();
    twoPlaceholders();
    writeHardSpacePlaceholder();
    // This typed "\ask" is not marked, and the messages accordingly still count two placeholders.
    texWrite("\\def\\x{\\ask     }%");
    for (int i = 0; i < c.amounts; ++i) appendAstval(1.0f);
    for (int i = 0; i < c.widths; ++i) appendHardspval(1.0f);
    EXPECT_EQ(assemble(), 1);
    EXPECT_EQ(h.console(), std::string(" ") + c.message + "\n");
    // No partly written song.tex may remain after the stop.
    EXPECT_FALSE(std::filesystem::exists(texName()));
}

// Each case upsets one count only: the amounts are wrong while one width fits, or two amounts fit
// while the widths are wrong. The names become part of the test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Counts, AssemblyMismatchTest,
    ::testing::Values(
        MismatchCase{"MorePlaceholders", 1, 1,
                     "Internal error in askfig: 2 space-amount placeholders in the TeX body but 1 amounts resolved"},
        MismatchCase{"AmountsLeftOver", 3, 1,
                     "Internal error in askfig: 2 space-amount placeholders in the TeX body but 3 amounts resolved"},
        MismatchCase{"WidthsLeftOver", 2, 2,
                     "Internal error in askfig: 1 hard-space placeholders in the TeX body but 2 widths resolved"},
        MismatchCase{"NoWidth", 2, 0,
                     "Internal error in askfig: 1 hard-space placeholders in the TeX body but 0 widths resolved"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssemblyTest, AFileThatCannotBeCreatedEndsTheRunWithAMessage) {
    writePreamble();
    // The directory is missing, so creation fails. assemble always uses the harness directory,
    // hence the direct call with its own rewind.
    const std::string path = h.dir().string() + "/no-such-directory/";
    bodyFile.rewind();
    EXPECT_EQ(test::stopStatus([&] { askfig(path, static_cast<int>(path.size()), "song", 4, 0, false); }), 1);
    const std::string name = path + "song.tex";
    EXPECT_EQ(h.console(), " Cannot create file " + name + "\n");
    // The log has the same message without the console's leading blank.
    EXPECT_EQ(h.log(), "Cannot create file " + name + "\n");
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(AssemblyTest, TheNameTakesTheGivenLengthsOfPathAndJob) {
    writePreamble();
    bodyFile.rewind();
    const std::string path = outpath() + "ignored";
    // The path length stops before "ignored" and the job length before the blanks, so the name is
    // still song.tex in the harness directory.
    ASSERT_EQ(test::stopStatus([&] { askfig(path, static_cast<int>(outpath().size()), "song    ", 4, 0, false); }), -1)
        << h.console();
    EXPECT_TRUE(std::filesystem::exists(texName()));
}

}  // namespace
}  // namespace zvk
