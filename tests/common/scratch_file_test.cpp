// In-memory scratch files: records, rewinding, free-format reads, stepping back.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/scratch_file.hpp"
#include "common/text.hpp"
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
    std::string_view first;
    ASSERT_TRUE(f.readInPlace(first));
    EXPECT_EQ(first, "song");
    std::string rec;
    ASSERT_TRUE(f.readRecord(rec));
    EXPECT_EQ(rec, "4");
    std::string_view last;
    EXPECT_FALSE(f.readInPlace(last));
    f.backspace();
    ASSERT_TRUE(f.readInPlace(last));
    EXPECT_EQ(last, "4");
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

TEST(ScratchFile, RecordsOfEveryLengthKeepTheirTextThroughRewrites) {
    ScratchFile f;
    f.open();
    std::vector<std::string> want;
    for (int k = 0; k < 3000; ++k) want.push_back(std::string(static_cast<std::size_t>(k % 130), chax('a' + k % 26)));
    want[1500] = std::string(40000, 'L');  // longer than any usual record
    want[7] = "";
    for (const std::string& w : want) f.write(w);
    f.rewrite(10, "shorter");
    want[10] = "shorter";
    f.rewrite(11, std::string(300, 'W'));  // longer than the record it replaces
    want[11] = std::string(300, 'W');
    f.rewrite(12, f.record(11));  // a record copied from the file itself
    want[12] = want[11];
    f.rewrite(3000, "past the end");
    ASSERT_EQ(f.size(), want.size());
    EXPECT_EQ(f.records(), want);
    f.rewind();
    for (const std::string& w : want) {
        std::string_view r;
        ASSERT_TRUE(f.readInPlace(r));
        ASSERT_EQ(r, w);
    }
    f.open();
    EXPECT_EQ(f.size(), 0u);
}

TEST(ScratchFile, AValueThatIsNoNumberEndsTheRun) {
    test::Harness h;
    EXPECT_EQ(test::stopStatus([] { freeInt("1.5"); }), 1);
    EXPECT_EQ(test::stopStatus([] { freeReal("x"); }), 1);
    EXPECT_EQ(freeReal("1.23457E+01"), 12.3457f);
}

}  // namespace
}  // namespace zvk
