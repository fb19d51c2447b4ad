// Checked fixed-capacity tables.
#include <gtest/gtest.h>

#include "common/table.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// Checks tables whose bounds and name are part of their type. An index is tested against those
// bounds, and one outside ends the run with status 1 and a message naming the table, which
// stopStatus catches so that the test can go on. The same rule is followed through single entries,
// runs of entries for reading or writing, and two-dimensional tables with their reusable cells.
TEST(Table, IndexesFromItsLowerBound) {
    Table<int, 0, 12, "imidi"> zeroBased;
    Table<int, 1, 3, "three"> oneBased{7, 8, 9};
    zeroBased(0) = 5;
    zeroBased(12) = 6;
    EXPECT_EQ(zeroBased(0), 5);
    EXPECT_EQ(zeroBased(12), 6);
    EXPECT_EQ(oneBased(1), 7);
    EXPECT_EQ(oneBased(3), 9);
    using Three = Table<int, 1, 3, "three">;
    EXPECT_EQ(Three::filled(4)(2), 4);
}

TEST(Table, AnIndexPastTheCapacityEndsTheRunNamingTheTable) {
    test::Harness h;
    Table<int, 1, 4000, "lenline"> table;
    EXPECT_EQ(test::stopStatus([&] { table(4001) = 1; }), 1);
    // The console line starts with a blank that the log line does not have.
    EXPECT_EQ(h.console(), " Capacity exceeded: table lenline holds entries 1 to 4000, entry 4001 was asked for\n");
    EXPECT_EQ(h.log(), "Capacity exceeded: table lenline holds entries 1 to 4000, entry 4001 was asked for\n");
    EXPECT_EQ(test::stopStatus([&] { (void)table(0); }), 1);
}

TEST(Table, ARunOfEntriesIsCheckedAtBothEnds) {
    test::Harness h;
    Table<char, 1, 5, "buftext"> table{'a', 'b', 'c', 'd', 'e'};
    // The arguments are the first entry and a count, so this covers entries 2, 3 and 4.
    const auto middle = table.run(2, 3);
    EXPECT_EQ(std::string(middle.begin(), middle.end()), "bcd");
    const auto whole = table.run(1, 5);
    EXPECT_EQ(std::string(whole.begin(), whole.end()), "abcde");
    // A run of no entries touches nothing, so its start may lie outside the table.
    EXPECT_TRUE(table.run(9, 0).empty());
    // Three entries from 4 would reach entry 6, and that is the one the message names.
    EXPECT_EQ(test::stopStatus([&] { (void)table.run(4, 3); }), 1);
    EXPECT_EQ(h.console(), " Capacity exceeded: table buftext holds entries 1 to 5, entry 6 was asked for\n");
    EXPECT_EQ(test::stopStatus([&] { (void)table.run(0, 2); }), 1);
}

TEST(Table, ARunToWriteIsCheckedAtBothEnds) {
    test::Harness h;
    Table<int, 1, 5, "ivxpos"> table;
    const auto middle = table.writeRun(2, 3);
    ASSERT_EQ(middle.size(), 3u);
    // The run refers to the table's own entries, so these writes show up in table(2) to table(4),
    // while entries 1 and 5 keep their initial 0.
    for (int& cell : middle) cell = 7;
    EXPECT_EQ(table(1), 0);
    EXPECT_EQ(table(2), 7);
    EXPECT_EQ(table(4), 7);
    EXPECT_EQ(table(5), 0);
    EXPECT_TRUE(table.writeRun(9, 0).empty());
    EXPECT_EQ(test::stopStatus([&] { (void)table.writeRun(5, 2); }), 1);
    EXPECT_EQ(h.console(), " Capacity exceeded: table ivxpos holds entries 1 to 5, entry 6 was asked for\n");
    EXPECT_EQ(test::stopStatus([&] { (void)table.writeRun(0, 1); }), 1);
}

TEST(Table2, ChecksBothIndices) {
    test::Harness h;
    Table2<int, 1, 12, 1, 2, "ichanline"> table;
    table(12, 2) = 3;
    EXPECT_EQ(table(12, 2), 3);
    EXPECT_EQ(table(1, 1), 0);
    EXPECT_EQ(test::stopStatus([&] { table(13, 1) = 1; }), 1);
    EXPECT_EQ(test::stopStatus([&] { table(1, 3) = 1; }), 1);
    EXPECT_NE(h.console().find("table ichanline"), std::string::npos);
}

TEST(Table2, EveryCellIsKeptApartWhateverTheRowLength) {
    // Rows of 200 cells lie a power of two apart, rows of 40 side by side.
    Table2<int, 1, 12, 1, 200, "lennote"> padded;
    Table2<int, 0, 12, 1, 40, "tfbbeg"> packed;
    for (int i = 1; i <= 12; ++i)
        for (int j = 1; j <= 200; ++j) padded(i, j) = i * 1000 + j;
    for (int i = 0; i <= 12; ++i)
        for (int j = 1; j <= 40; ++j) packed(i, j) = i * 1000 + j;
    // Both tables are filled completely before anything is read, so two index pairs sharing a cell
    // would show up as an overwritten value. Since j stays below 1000, i * 1000 + j differs for
    // each pair.
    int wrong = 0;
    for (int i = 1; i <= 12; ++i)
        for (int j = 1; j <= 200; ++j) wrong += padded(i, j) != i * 1000 + j;
    for (int i = 0; i <= 12; ++i)
        for (int j = 1; j <= 40; ++j) wrong += packed(i, j) != i * 1000 + j;
    EXPECT_EQ(wrong, 0);
    // The last cell of row 3 and the first of row 4 are where a wrong row length would show first.
    EXPECT_EQ(padded(3, 200), 3200);
    EXPECT_EQ(padded(4, 1), 4001);
}

TEST(Table2, ACellTakenOnceServesEveryTableOfItsShape) {
    test::Harness h;
    Table2<int, 1, 12, 1, 200, "lennote"> lengths;
    Table2<float, 1, 12, 1, 200, "xnotesk"> places;
    // A cell is worked out from the shape alone, without a table object, and so fits the float
    // table as well as the int one.
    const auto cell = decltype(lengths)::cell(3, 200);
    lengths[cell] = 16;
    places[cell] = 2.5f;
    EXPECT_EQ(lengths(3, 200), 16);
    EXPECT_EQ(places(3, 200), 2.5f);
    EXPECT_EQ(lengths(3, 199), 0);
    EXPECT_EQ(lengths(4, 1), 0);
    // The bounds are checked when the cell is made. Column 201 is refused and does not run on into
    // row 4.
    EXPECT_EQ(test::stopStatus([&] { (void)decltype(lengths)::cell(3, 201); }), 1);
    EXPECT_EQ(h.console(), " Capacity exceeded: table lennote holds entries 1 to 200, entry 201 was asked for\n");
    EXPECT_EQ(test::stopStatus([&] { (void)decltype(lengths)::cell(0, 1); }), 1);
}

}  // namespace
}  // namespace zvk
