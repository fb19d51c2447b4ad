// Bit fields packed into 32-bit words.
#pragma once

#include <cstdint>

namespace zvk {

// Stores ivalue into the field of nbitw bits at lowbit. A value that does
// not fit (negative or above the field's largest value) is warned about
// and stored masked to the field, so neighbouring fields never change.
void setbits(std::int32_t& ipackw, int nbitw, int lowbit, int ivalue);

// The field's value.
int igetbits(std::int32_t ipackw, int nbitw, int lowbit);

}  // namespace zvk
