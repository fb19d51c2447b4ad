// In-memory scratch files: records, rewinding, free-format reads, stepping back.
#include <gtest/gtest.h>

#include "common/scratch_file.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

TEST(ScratchFile, WritesRewindsAndReadsRecords) {
    ScratchFile f;
    f.open();
    f.write("song");
    f.write("4");
    f.rewind();
    std::string rec;
    ASSERT_TRUE(f.readRecord(rec));
    EXPECT_EQ(rec, "song");
    ASSERT_TRUE(f.readRecord(rec));
    EXPECT_EQ(rec, "4");
    EXPECT_FALSE(f.readRecord(rec));
}

TEST(ScratchFile, ReadingInPlaceStepsThroughTheRecords) {
    ScratchFile f;
    f.open();
    f.write("song");
    f.write("4");
    f.rewind();
    const std::string* first = f.readInPlace();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, "song");
    std::string rec;
    ASSERT_TRUE(f.readRecord(rec));
    EXPECT_EQ(rec, "4");
    EXPECT_EQ(f.readInPlace(), nullptr);
    f.backspace();
    ASSERT_NE(f.readInPlace(), nullptr);
    EXPECT_TRUE(f.atEnd());
}

TEST(ScratchFile, FreeFormatReadSpansRecordsAndSkipsTheRestOfTheLast) {
    ScratchFile f;
    f.open();
    f.write("   1.00000   6.00000");
    f.write("  0.25000   16   16    0 extra");
    f.write("2 524 740 3");
    f.rewind();
    std::vector<std::string> v;
    ASSERT_TRUE(f.readValues(5, v));
    EXPECT_EQ(v, (std::vector<std::string>{"1.00000", "6.00000", "0.25000", "16", "16"}));
    ASSERT_TRUE(f.readValues(4, v));  // starts at the next record
    EXPECT_EQ(freeInt(v[0]), 2);
    EXPECT_EQ(freeReal(v[1]), 524.0f);
    EXPECT_EQ(freeInt(v[3]), 3);
    EXPECT_FALSE(f.readValues(1, v));  // the end of the file
}

TEST(ScratchFile, WritingAfterSteppingBackReplacesTheRecord) {
    ScratchFile f;
    f.open();
    f.write("a");
    f.write("b");
    f.backspace();
    f.write("c");
    EXPECT_EQ(f.records(), (std::vector<std::string>{"a", "c"}));
    f.rewind();
    f.write("z");  // a sequential write drops what follows
    EXPECT_EQ(f.records(), (std::vector<std::string>{"z"}));
    f.close();
    EXPECT_FALSE(f.isOpen());
    EXPECT_TRUE(f.records().empty());
}

TEST(ScratchFile, AValueThatIsNoNumberEndsTheRun) {
    test::Harness h;
    EXPECT_EQ(test::stopStatus([] { freeInt("1.5"); }), 1);
    EXPECT_EQ(test::stopStatus([] { freeReal("x"); }), 1);
    EXPECT_EQ(freeReal("1.23457E+01"), 12.3457f);
}

}  // namespace
}  // namespace zvk
