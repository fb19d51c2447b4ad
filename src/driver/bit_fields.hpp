// Bit fields packed into 32-bit words.
#pragma once

#include <cstdint>

namespace zvk {

// The warning for a value that does not fit its field.
void warnValueTooWide();

// Stores ivalue into the field of nbitw bits at lowbit. A value that does
// not fit (negative or above the field's largest value) is warned about
// and stored masked to the field, so neighbouring fields never change.
// (Inline: it is called for every note, many times over.)
inline void setbits(std::int32_t& ipackw, int nbitw, int lowbit, int ivalue) {
    const auto shiftLeft = [](std::uint32_t value, int by) -> std::uint32_t {
        if (by >= 32 || by <= -32) return 0;
        return by >= 0 ? value << by : value >> -by;
    };
    const std::uint32_t ibase = nbitw <= 0 ? 0 : nbitw >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << nbitw) - 1;
    if (ivalue < 0 || static_cast<std::uint32_t>(ivalue) > ibase) warnValueTooWide();
    std::uint32_t word = static_cast<std::uint32_t>(ipackw);
    word &= ~shiftLeft(ibase, lowbit);
    word |= shiftLeft(static_cast<std::uint32_t>(ivalue) & ibase, lowbit);
    ipackw = static_cast<std::int32_t>(word);
}

// The field's value (inline: it is read for every note, many times over).
inline int igetbits(std::int32_t ipackw, int nbitw, int lowbit) {
    const std::uint32_t word = static_cast<std::uint32_t>(ipackw);
    // Every named field: 1 to 31 bits from a bit inside the word.
    if (static_cast<unsigned>(lowbit) < 32u && static_cast<unsigned>(nbitw) - 1u < 31u)
        return static_cast<int>((word >> lowbit) & ((std::uint32_t{1} << nbitw) - 1));
    if (lowbit >= 32 || lowbit <= -32) return 0;
    const std::uint32_t shifted = lowbit >= 0 ? word >> lowbit : word << -lowbit;
    if (nbitw <= 0) return 0;
    if (nbitw >= 32) return static_cast<int>(shifted);
    return static_cast<int>(shifted & ((std::uint32_t{1} << nbitw) - 1));
}

}  // namespace zvk
