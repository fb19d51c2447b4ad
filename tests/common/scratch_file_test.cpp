// In-memory scratch files: records, rewinding, free-format reads, stepping back.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/scratch_file.hpp"
#include "common/text.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// Checks a scratch file as a list of text records with one current position, shared by the
// reading, writing and stepping calls. Writes go in at the position and reads move it forward, so
// a test writes, rewinds and then reads back. Later tests compare whole runs of records with a
// plain vector kept beside the file. The last ones check the free-format number readers, against
// strtof for reals, and catch a stopped run through the harness.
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
    // A failed read at the end leaves the position there, so the single step back below lands on
    // "4" again.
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
    // Two values come from the first record and three from the second. The unread "0 extra" is
    // dropped with its record.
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
    // The position now stands before "b", so the next write puts "c" in its place and the file
    // keeps two records.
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
    // Lengths run from 0 to 129 and start over, so empty records turn up throughout, the first at
    // 0 and the next at 130.
    for (int k = 0; k < 3000; ++k) want.push_back(std::string(static_cast<std::size_t>(k % 130), chax('a' + k % 26)));
    want[1500] = std::string(40000, 'L');  // longer than any usual record
    want[1501] = "";
    want[1502] = std::string(4096, 'x');
    want[1503] = std::string(4097, 'y');
    want[1504] = "z";
    want[7] = "";
    for (const std::string& w : want) f.write(w);
    // Record numbers count from 0, like the vector's. Record 10 held ten characters and now takes
    // seven.
    f.rewrite(10, "shorter");
    want[10] = "shorter";
    f.rewrite(11, std::string(300, 'W'));  // longer than the record it replaces
    want[11] = std::string(300, 'W');
    // Source and target lie in the same file, so the text of record 11 must survive whatever the
    // file does to make room for record 12.
    f.rewrite(12, f.record(11));  // a record copied from the file itself
    want[12] = want[11];
    // The records are numbered 0 to 2999, so this rewrite names none of them and must neither add
    // a record nor change one.
    f.rewrite(3000, "past the end");
    ASSERT_EQ(f.size(), want.size());
    EXPECT_EQ(f.records(), want);
    f.rewind();
    for (const std::string& w : want) {
        std::string_view r;
        ASSERT_TRUE(f.readInPlace(r));
        ASSERT_EQ(r, w);
    }
    // Opening a file that is already open empties it.
    f.open();
    EXPECT_EQ(f.size(), 0u);
}

TEST(ScratchFile, PlainLinesAreReadInOneRun) {
    ScratchFile f;
    f.open();
    for (const char* r : {"a", "", "bc", "d ", "e", "f"}) f.write(r);
    f.rewind();
    EXPECT_EQ(f.readLines(f.size()), "a\n\nbc\n");
    EXPECT_EQ(f.position(), 3u);
    // An empty result leaves the position at record 3, which readInPlace then takes. A caller
    // needs that second way of reading to get past such a record.
    EXPECT_EQ(f.readLines(f.size()), "");  // a record ending in a blank is no plain line
    std::string_view r;
    ASSERT_TRUE(f.readInPlace(r));
    EXPECT_EQ(r, "d ");
    // The limit is a record number, not a count: the run starts at record 4 and stops before
    // record 5. As a count, 5 would have let "f" in as well.
    EXPECT_EQ(f.readLines(5), "e\n");  // the limit ends the run
    EXPECT_EQ(f.readLines(99), "f\n");
    EXPECT_EQ(f.readLines(99), "");
    EXPECT_TRUE(f.atEnd());
}

TEST(ScratchFile, LineRunsHoldWholeRecordsOnlyWhereTheTextIsInOnePiece) {
    ScratchFile f;
    f.open();
    std::vector<std::string> want;
    for (int k = 0; k < 3000; ++k) want.push_back(std::string(static_cast<std::size_t>(k % 130), chax('a' + k % 26)));
    want[1500] = std::string(40000, 'L');
    want[1501] = "";
    for (const std::string& w : want) f.write(w);
    f.rewrite(10, "shorter");  // in place: the old text's end is left behind it
    want[10] = "shorter";
    f.rewrite(20, std::string(300, 'W'));  // moved to the end of the text
    want[20] = std::string(300, 'W');

    std::string expected;
    for (const std::string& w : want) expected += w + "\n";
    std::string got;
    // Positions at which a run stopped, each being the number of the first record not in that run.
    std::vector<std::size_t> runEnds;
    int runs = 0;
    f.rewind();
    while (!f.atEnd()) {
        const std::size_t from = f.position();
        const std::string_view lines = f.readLines(f.size());
        // This also keeps the loop finite: an empty run would not move the position, and atEnd
        // would never come true.
        ASSERT_FALSE(lines.empty());  // no record here ends in a blank
        ++runs;
        std::string joined;
        for (std::size_t k = from; k < f.position(); ++k) joined += want[k] + "\n";
        ASSERT_EQ(lines, joined);
        got += lines;
        runEnds.push_back(f.position());
    }
    EXPECT_EQ(got, expected);
    EXPECT_GT(runs, 3);  // the text fills many chunks
    // A run must break wherever the text is not continuous: after record 10, which has a leftover
    // behind it, on both sides of the moved record 20, and on both sides of the 40000-character
    // record 1500.
    for (std::size_t end : {std::size_t{11}, std::size_t{20}, std::size_t{21}, std::size_t{1500}, std::size_t{1501}})
        EXPECT_NE(std::find(runEnds.begin(), runEnds.end(), end), runEnds.end()) << end;
}

// A free-format real reads as strtof reads it, whatever form the writer gave it.
TEST(ScratchFile, FreeFormatRealsReadAsStrtofReadsThem) {
    test::Harness h;
    std::vector<std::string> texts = {"0",       "-0",         "0.0",         "-0.00000",     "1.23457E+01", "5.000E-01",
                                      "1e-46",   "-1e-46",     "1.4e-45",     "1.17549e-38",  "3.40282e38",  "3.4028236e38",
                                      "1e39",    "-1e39",      "inf",         "-Infinity",    "0.1",         "16777217",
                                      "+2.5",    "2.",         ".5",          "0x1p-3",       "1.000000059604644775390625"};
    std::uint32_t seed = 99;
    char buf[64];
    for (int k = 0; k < 3000; ++k) {
        seed = seed * 1664525U + 1013904223U;
        // Taking the bits as a float spreads the samples over all exponents and both signs.
        // Infinities and NaNs are skipped below.
        const auto v = std::bit_cast<float>(seed);
        if (!std::isfinite(v)) continue;
        std::snprintf(buf, sizeof buf, "%.*E", static_cast<int>(seed % 10U), static_cast<double>(v));
        texts.emplace_back(buf);
        // The factor brings the largest float, about 3.4e38, down to about 3.4e8, so the fixed
        // notation fits the buffer. Tiny values come out as zeros, some with a minus sign.
        std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(seed % 7U), static_cast<double>(v) * 1e-30);
        texts.emplace_back(buf);
    }
    for (const std::string& t : texts) {
        char* end = nullptr;
        const float want = std::strtof(t.c_str(), &end);
        // Makes sure strtof used the whole text, so that its result is a fair measure.
        ASSERT_EQ(*end, '\0') << t;
        // Comparing bits tells -0 from 0, which a comparison of floats would take as equal.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(freeReal(t)), std::bit_cast<std::uint32_t>(want)) << t;
    }
}

// The short fixed and exponent texts the layout hands over, and plain
// texts around the edges of seven or eight digits and ten powers of ten.
TEST(ScratchFile, ShortDecimalRealsReadAsStrtofReadsThem) {
    std::vector<std::string> texts = {"16777216", "16777217", "1677721.6", "0.0000000001", "1e10", "1e11",
                                      "12345678e-10", "-0.0", "00012.500", "3.", "-.25", "1E+00", "9.99999E-11",
                                      "1.5e-3", "2.5E", "1.2.3", "--1", "1e+-2", "", "-", "."};
    char buf[64];
    std::uint32_t seed = 2024;
    for (int k = 0; k < 20000; ++k) {
        seed = seed * 1664525U + 1013904223U;
        // Gives multiples of 1/64 from -15625 to just under 15625. The power of ten below then
        // scales them by 1e-6 to 1e6.
        const double v = static_cast<double>(seed % 2000000U) / 64.0 - 15625.0;
        std::snprintf(buf, sizeof buf, (seed & 1U) != 0 ? "%.*E" : "%.*f", static_cast<int>(seed % 8U),
                      v * std::pow(10.0, static_cast<double>(static_cast<int>(seed % 13U) - 6)));
        texts.emplace_back(buf);
    }
    test::Harness h;
    for (const std::string& t : texts) {
        char* end = nullptr;
        const float want = std::strtof(t.c_str(), &end);
        // For an empty text strtof stops at the terminator at once, so *end alone would pass it as
        // a number. "2.5E" is caught by *end, which points at the "E".
        if (t.empty() || *end != '\0') {
            EXPECT_EQ(test::stopStatus([&] { freeReal(t); }), 1) << t;
            continue;
        }
        EXPECT_EQ(std::bit_cast<std::uint32_t>(freeReal(t)), std::bit_cast<std::uint32_t>(want)) << t;
    }
}

TEST(ScratchFile, AValueThatIsNoNumberEndsTheRun) {
    test::Harness h;
    // An integer with a fraction is refused, not cut down to 1.
    EXPECT_EQ(test::stopStatus([] { freeInt("1.5"); }), 1);
    EXPECT_EQ(test::stopStatus([] { freeReal("x"); }), 1);
    EXPECT_EQ(freeReal("1.23457E+01"), 12.3457f);
}

}  // namespace
}  // namespace zvk
