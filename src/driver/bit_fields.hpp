// Bit fields packed into 32-bit words.
#pragma once

#include <cstdint>

namespace zvk {

// Stores ivalue into the field of nbitw bits at lowbit. A value that does
// not fit (negative or above the field's largest value) is warned about
// and stored masked to the field, so neighbouring fields never change.
void setbits(std::int32_t& ipackw, int nbitw, int lowbit, int ivalue);

// The field's value (inline: it is read for every note, many times over).
inline int igetbits(std::int32_t ipackw, int nbitw, int lowbit) {
    if (lowbit >= 32 || lowbit <= -32) return 0;
    const std::uint32_t word = static_cast<std::uint32_t>(ipackw);
    const std::uint32_t shifted = lowbit >= 0 ? word >> lowbit : word << -lowbit;
    if (nbitw <= 0) return 0;
    if (nbitw >= 32) return static_cast<int>(shifted);
    return static_cast<int>(shifted & ((std::uint32_t{1} << nbitw) - 1));
}

}  // namespace zvk
