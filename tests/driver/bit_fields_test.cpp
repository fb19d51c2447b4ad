// Packed bit fields.
#include <gtest/gtest.h>

#include "driver/bit_fields.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// Checks storing and reading a field given by its width in bits and its lowest bit within a 32-bit
// word. Each test sets a known word, stores or reads a field, and looks at the whole word so that
// changes to neighbouring bits show. The harness captures the warning for values too large for
// their field.
TEST(BitFields, StoresAFieldWithoutTouchingItsNeighbours) {
    test::Harness h;
    std::int32_t word = -1;  // all 32 bits set
    setbits(word, 3, 4, 5);
    EXPECT_EQ(static_cast<std::uint32_t>(word), 0xFFFFFFDFu);  // only bit 5 cleared
    EXPECT_EQ(igetbits(word, 3, 4), 5);
    EXPECT_EQ(h.console(), "");
}

TEST(BitFields, TheTopBitReadsWithoutSignExtension) {
    std::int32_t word = static_cast<std::int32_t>(0x80000000u);
    EXPECT_EQ(igetbits(word, 1, 31), 1);
    // Bits 28 to 31 are 1000 in binary, which reads as 8 and not as a negative number.
    EXPECT_EQ(igetbits(word, 4, 28), 8);
    std::int32_t other = 0;
    setbits(other, 1, 31, 1);
    EXPECT_EQ(static_cast<std::uint32_t>(other), 0x80000000u);
}

TEST(BitFields, AnOversizedValueWarnsAndIsMaskedToItsField) {
    test::Harness h;
    std::int32_t word = 0;
    // 9 is 1001 in binary, and three bits keep only 001.
    setbits(word, 3, 0, 9);
    EXPECT_EQ(word, 1);  // bit 3 is not touched
    EXPECT_EQ(h.console(), "\n WARNING in setbits: ivalue > ibase\n");
    EXPECT_EQ(h.log(), "\nWARNING in setbits: ivalue > ibase\n");
    h.clearOutput();
    word = 0x70;
    setbits(word, 3, 0, -1);  // negative values warn the same way
    // The low three bits of -1 are 7, added to the untouched 0x70.
    EXPECT_EQ(word, 0x77);
    EXPECT_EQ(h.console(), "\n WARNING in setbits: ivalue > ibase\n");
}

TEST(BitFields, ZeroWidthFieldsReadZeroAndWarnAboveZero) {
    test::Harness h;
    std::int32_t word = -1;
    EXPECT_EQ(igetbits(word, 0, 7), 0);
    setbits(word, 0, 7, 0);
    EXPECT_EQ(h.console(), "");
    // A field without bits can hold only 0, so 1 draws the warning and the word stays as it was.
    setbits(word, 0, 7, 1);
    EXPECT_EQ(word, -1);
    EXPECT_NE(h.console(), "");
}

TEST(BitFields, ShiftsOf32GiveZero) {
    std::int32_t word = 0;
    // C++ leaves a 32-bit shift by 32 undefined, so this case needs a fixed result of its own.
    setbits(word, 4, 32, 3);
    EXPECT_EQ(word, 0);
    EXPECT_EQ(igetbits(-1, 4, 32), 0);
}

}  // namespace
}  // namespace zvk
