// The body's write path: the write guard, the placeholder marks beside the records, and the growing tables of deferred values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/growing_table.hpp"
#include "common/records/deferred_values.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/scratch_units.hpp"
#include "common/tex_body.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

using Cols = std::vector<int>;

// Checks how lines reach bodyFile and how marks, looked up by record number from 0, follow the
// placeholders in them. Each fixture test starts with writing switched on and a freshly opened
// body, so its first line becomes record 0. The tests then rewrite, drop or reopen records and ask
// which marks are left. The two GrowingTable tests at the end do without the fixture and check
// tables that grow as deferred values are appended.
struct TexBodyTest : ::testing::Test {
    test::Harness h;
    void SetUp() override {
        comlast.texout = 1;
        bodyFile.open();
    }
};

TEST_F(TexBodyTest, OnlyTheWritingPassWritesAndMarks) {
    comlast.texout = 0;
    texWrite("\\qu c%");
    texWriteMarked("\\ask     \\qu c%", {1}, false);
    EXPECT_TRUE(bodyFile.records().empty());
    // This call writes even with texout at 0. Its line becomes record 0, so the lookup below also
    // shows that the refused marked line left no mark behind.
    texWriteEveryPass("\\starteq%");
    EXPECT_EQ(bodyFile.records(), (std::vector<std::string>{"\\starteq%"}));
    EXPECT_EQ(bodyMarksAt(0), nullptr);
}

TEST_F(TexBodyTest, AMarkIsKeptOnlyWhereItsPlaceholderStands) {
    // "\qu c" fills columns 1 to 5, so the placeholder starts at column 6. Column 2 holds no
    // placeholder and its mark is dropped.
    texWriteMarked("\\qu c\\ask     \\qu d%", {6, 2}, false);
    ASSERT_NE(bodyMarksAt(0), nullptr);
    EXPECT_EQ(bodyMarksAt(0)->askcols, (Cols{6}));
    // The flag asks for a hard space mark, but the text already holds a finished value in place of
    // the placeholder, so nothing is kept.
    texWriteMarked("\\xardspace{ 2.0pt}%", {}, true);
    EXPECT_EQ(bodyMarksAt(1), nullptr);
    texWriteMarked(kHardSpacePlaceholder, {}, true);
    ASSERT_NE(bodyMarksAt(2), nullptr);
    EXPECT_TRUE(bodyMarksAt(2)->hardsp);
}

TEST_F(TexBodyTest, OpeningTheBodyAnewDropsItsMarks) {
    texWriteMarked("\\ask     %", {1}, false);
    ASSERT_NE(bodyMarksAt(0), nullptr);
    bodyFile.open();
    texWrite("\\ask     %");
    EXPECT_EQ(bodyMarksAt(0), nullptr);
}

TEST_F(TexBodyTest, MarksAreFoundInAnyOrderOfLookingUp) {
    for (int i = 0; i < 60; ++i) {
        if (i % 3 == 0) {
            texWriteMarked("\\qu c\\ask     %", {6}, false);
        } else {
            texWrite("\\qu c%");
        }
    }
    std::vector<std::size_t> order;
    for (std::size_t i = 60; i-- > 0;) order.push_back(i);
    // 37 and 60 have no common factor, so this visits each record once in scattered order: 0, 37,
    // 14, 51 and so on.
    for (std::size_t i = 0; i < 60; ++i) order.push_back((i * 37) % 60);
    // Runs one past the last record, where the lookup must give a null pointer.
    for (std::size_t i = 0; i < 61; ++i) order.push_back(i);
    for (std::size_t i : order) {
        const BodyLineMarks* m = bodyMarksAt(i);
        if (i % 3 == 0 && i < 60) {
            ASSERT_NE(m, nullptr) << i;
            EXPECT_EQ(m->askcols, (Cols{6})) << i;
        } else {
            EXPECT_EQ(m, nullptr) << i;
        }
    }
}

TEST_F(TexBodyTest, TheNextMarkedRecordIsFoundFromAnyPlace) {
    for (int i = 0; i < 20; ++i) {
        if (i % 4 == 1) {
            texWriteMarked("\\ask     %", {1}, false);
        } else {
            texWrite("\\qu c%");
        }
    }
    for (std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{6}, std::size_t{17},
                          std::size_t{18}, std::size_t{25}, std::size_t{3}, std::size_t{0}}) {
        // Marks stand at records 1, 5, 9, 13 and 17. From 2 the formula gives 4 / 4 * 4 + 1 = 5,
        // and from 17 it gives 17 itself. Beyond the last mark the answer is the number of
        // records, 20.
        const std::size_t want = i <= 17 ? (i + 2) / 4 * 4 + 1 : 20;
        EXPECT_EQ(nextMarkedRecord(i), want) << i;
    }
    bodyFile.rewind();
    texWrite("\\qu d%");  // the records after the first are dropped
    EXPECT_EQ(nextMarkedRecord(0), 1u);
}

TEST_F(TexBodyTest, ClosingTheBodyDropsItsMarks) {
    texWriteMarked("\\ask     %", {1}, false);
    // The marks must go with the records, or the same text written at record 0 would pick up the
    // old one.
    bodyFile.close();
    texWrite("\\ask     %");  // the same text where the marked record stood
    EXPECT_EQ(bodyMarksAt(0), nullptr);
}

TEST_F(TexBodyTest, AReplacedRecordLosesTheMarksOfTheOldOne) {
    texWriteMarked("\\qu c\\ask     %", {6}, false);
    bodyFile.backspace();
    // Column 6 now starts "\qu d", so the old mark no longer points at a placeholder.
    texWrite("\\qu c\\qu d\\qu e\\qu f%");
    EXPECT_EQ(bodyMarksAt(0), nullptr);
}

// A back-patch steps back over the last lines, changes a stretch of the
// first of them and writes them all again, padded to 128 columns.
TEST_F(TexBodyTest, ABackPatchKeepsThePlaceholdersItLeavesUnchanged) {
    texWriteMarked("\\ask     \\Icresc1{   }0\\ask     \\qu c%", {1, 24}, false);
    texWriteMarked("\\qu d\\ask     \\qu e%", {6}, false);
    texWrite("\\Tcresc1%");
    for (int i = 0; i < 3; ++i) bodyFile.backspace();
    std::vector<std::string> kept(3);
    for (auto& k : kept) ASSERT_TRUE(bodyFile.readRecord(k));
    // Reading the three lines moved the position back to the end, so it has to be stepped back
    // again before they are replaced.
    for (int i = 0; i < 3; ++i) bodyFile.backspace();
    const std::string patched = "\\ask     \\Icresc1{-3}0\\ask     \\qu c%";  // one column shorter
    // This write drops the two records after it. Their marks must still be there when the same
    // texts are written again below.
    texWrite(std::string(patched) + std::string(128 - patched.size(), ' '));
    texWrite(kept[1] + std::string(128 - kept[1].size(), ' '));
    texWrite(kept[2] + std::string(128 - kept[2].size(), ' '));
    ASSERT_NE(bodyMarksAt(0), nullptr);
    // The placeholder before the changed stretch stays at column 1. The one behind it moves from
    // 24 to 23, because "{-3}" is one column shorter than "{   }".
    EXPECT_EQ(bodyMarksAt(0)->askcols, (Cols{1, 23}));
    ASSERT_NE(bodyMarksAt(1), nullptr);
    // Only trailing blanks were added to this line, and they do not cost it its mark.
    EXPECT_EQ(bodyMarksAt(1)->askcols, (Cols{6}));
    EXPECT_EQ(bodyMarksAt(2), nullptr);
}

TEST(GrowingTable, HoldsMoreThanTheOldCapacityAndLosesNothing) {
    test::Harness h;
    for (int k = 1; k <= 3000; ++k) appendAstval(static_cast<float>(k) * 0.5f);
    EXPECT_EQ(comas3.nastval, 3000);
    // Entry k holds k / 2, so a lost or shifted entry would show as a wrong value here.
    EXPECT_EQ(comas3.astval(2501), 1250.5f);
    EXPECT_EQ(comas3.astval(3000), 1500.0f);
    for (int k = 1; k <= 200; ++k) appendHardspval(static_cast<float>(k));
    EXPECT_EQ(comhsp.nhardsp, 200);
    EXPECT_EQ(comhsp.hardspval(177), 177.0f);
}

TEST(GrowingTable, ACountSetBackStartsOverAndASkippedEntryEndsTheRun) {
    test::Harness h;
    GrowingTable<float, "astval"> t;
    int n = 0;
    // The caller owns the count: append stores at entry n + 1 and raises n.
    t.append(1.0f, n);
    t.append(2.0f, n);
    n = 0;  // a new pass
    t.append(3.0f, n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(t.size(), 1);
    EXPECT_EQ(t(1), 3.0f);
    // Entry 2 was stored before the count went back, but it lies past the new size and can no
    // longer be read.
    EXPECT_EQ(test::stopStatus([&] { (void)t(2); }), 1);
    n = 5;  // entries 2 to 5 were never stored
    // This would store entry 6 while the table holds only one, leaving a gap, so the run ends.
    EXPECT_EQ(test::stopStatus([&] { t.append(4.0f, n); }), 1);
    EXPECT_NE(h.console().find("table astval"), std::string::npos) << h.console();
}

}  // namespace
}  // namespace zvk
