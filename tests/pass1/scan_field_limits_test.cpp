// The quantities that the packed fields of the second pass can hold, as the
// first pass's range checks state them.
#include <gtest/gtest.h>

#include "pass1/scan_field_limits.hpp"

namespace zvk {
namespace {

struct RangeCase {
    const char* name;
    PackedQuantity quantity;
    int lowest;
    int highest;
};

class FieldRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(FieldRanges, FollowFromWidthBiasAndTheNoneCode) {
    const RangeCase& c = GetParam();
    EXPECT_EQ(lowestQuantity(c.quantity), c.lowest);
    EXPECT_EQ(highestQuantity(c.quantity), c.highest);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldRanges,
    ::testing::Values(RangeCase{"ornamentShiftWithFieldBias", PackedQuantity{field::orsdy}, -32, 31},
                      RangeCase{"breathVerticalWithNoneCode", PackedQuantity{field::cbdy, 32, true}, -31, 31},
                      RangeCase{"breathHorizontalTenths", PackedQuantity{field::cbdx, 128, true, 10}, -127, 127},
                      RangeCase{"unbiasedField", PackedQuantity{field::orsip}, 0, 255}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zvk
