// Variable-length quantities: their coding, reading back, and values out of range.
#include <gtest/gtest.h>

#include <ostream>

#include "common/records/midi_store.hpp"
#include "midi/variable_length.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// A value with its coded form, used in both directions: the packer must give packed and nbytes,
// and the reader must turn those bytes back into value. Seven bits go in each byte and every byte
// but the last has its top bit set, so 300 = 2 x 128 + 44 becomes 0x82, 0x2C.
struct VarlenCase {
    int value;
    std::uint32_t packed;  // the last byte lowest
    int nbytes;
};

std::ostream& operator<<(std::ostream& out, const VarlenCase& c) { return out << c.value; }

class VariableLength : public ::testing::TestWithParam<VarlenCase> {};

TEST_P(VariableLength, PacksTheBytesAndReadsThemBack) {
    const VarlenCase& c = GetParam();
    test::Harness h;
    int nbytes = 0;
    EXPECT_EQ(isetvarlen(c.value, nbytes), c.packed);
    EXPECT_EQ(nbytes, c.nbytes);
    // Stored first byte first, behind two bytes of something else.
    const int start = 2;
    for (int k = nbytes; k >= 1; --k) {
        // The highest byte of packed goes in first: for 0x822C, k = 2 stores 0x82 at index 3 and k
        // = 1 stores 0x2C at index 4. The reader takes start as the index before the first byte.
        commidi.mtrkbyte(3, start + nbytes - k + 1) = static_cast<std::int16_t>((c.packed >> (8 * (k - 1))) & 0xFF);
    }
    int nread = 0;
    EXPECT_EQ(igetvarlen(commidi.mtrkbyte, 3, start, nread), c.value);
    EXPECT_EQ(nread, c.nbytes);
}

INSTANTIATE_TEST_SUITE_P(Values, VariableLength,
                         ::testing::Values(VarlenCase{0, 0x00, 1}, VarlenCase{127, 0x7F, 1},
                                           VarlenCase{128, 0x8100, 2}, VarlenCase{300, 0x822C, 2},
                                           VarlenCase{16383, 0xFF7F, 2}, VarlenCase{16384, 0x818000, 3},
                                           VarlenCase{0x0FFFFFFF, 0xFFFFFF7F, 4}));

TEST(VariableLength, ValuesFourBytesCannotHoldEndTheRun) {
    // 1 << 28 is one more than 0x0FFFFFFF, the most that four groups of seven bits hold.
    for (const int value : {1 << 28, -1, -240}) {
        test::Harness h;
        int nbytes = 0;
        EXPECT_EQ(test::stopStatus([&] { isetvarlen(value, nbytes); }), 1) << value;
        EXPECT_EQ(h.console(), " Problem in function isetvarlen\n") << value;
    }
}

TEST(VariableLength, FourBytesWithTheTopBitEndTheRun) {
    test::Harness h;
    // No 0x81 byte can end a quantity, so the reader has to give up by its count.
    for (int i = 1; i <= 5; ++i) commidi.mtrkbyte(0, i) = 0x81;
    int nbytes = 0;
    EXPECT_EQ(test::stopStatus([&] { igetvarlen(commidi.mtrkbyte, 0, 0, nbytes); }), 1);
    EXPECT_EQ(h.console(), " Messup in igetvarlen\n");
}

}  // namespace
}  // namespace zvk
