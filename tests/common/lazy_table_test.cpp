// Two-index tables whose rows grow as they are used.
#include <gtest/gtest.h>

#include "common/lazy_table.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

using Bytes = LazyTable2<short, 0, 12, 1, 24576, "mtrkbyte">;

TEST(LazyTable2, ReadsAsAZeroFilledTableWhereverNothingWasWritten) {
    Bytes table;
    const Bytes& view = table;
    EXPECT_EQ(view(3, 24576), 0);
    table(3, 5) = 7;
    EXPECT_EQ(view(3, 5), 7);
    EXPECT_EQ(view(3, 4), 0);   // below the highest cell written
    EXPECT_EQ(view(3, 6), 0);   // past it
    EXPECT_EQ(view(4, 5), 0);   // another row
    EXPECT_EQ(table(3, 1), 0);  // read through the writing accessor
    table(12, 24576) = -1;
    EXPECT_EQ(view(12, 24576), -1);
    EXPECT_EQ(view(3, 5), 7);
}

TEST(LazyTable2, AnIndexPastEitherCapacityEndsTheRunNamingTheTable) {
    test::Harness h;
    Bytes table;
    const Bytes& view = table;
    EXPECT_EQ(test::stopStatus([&] { table(3, 24577) = 1; }), 1);
    EXPECT_EQ(h.console(), " Capacity exceeded: table mtrkbyte holds entries 1 to 24576, entry 24577 was asked for\n");
    EXPECT_EQ(test::stopStatus([&] { (void)view(13, 1); }), 1);
    EXPECT_EQ(test::stopStatus([&] { (void)view(0, 0); }), 1);
    EXPECT_EQ(test::stopStatus([&] { table(-1, 1) = 1; }), 1);
}

}  // namespace
}  // namespace zvk
