// setbits on unsigned 32-bit arithmetic (igetbits is inline in the header).
#include "driver/bit_fields.hpp"

#include "common/console.hpp"

namespace zvk {

namespace {

std::uint32_t fieldMask(int nbitw) {
    if (nbitw <= 0) return 0;
    if (nbitw >= 32) return 0xFFFFFFFFu;
    return (std::uint32_t{1} << nbitw) - 1;
}

std::uint32_t shiftLeft(std::uint32_t value, int by) {
    if (by >= 32 || by <= -32) return 0;
    return by >= 0 ? value << by : value >> -by;
}

}  // namespace

void setbits(std::int32_t& ipackw, int nbitw, int lowbit, int ivalue) {
    const std::uint32_t ibase = fieldMask(nbitw);
    if (ivalue < 0 || static_cast<std::uint32_t>(ivalue) > ibase) {
        consoleWrite("\n");
        consoleLine("WARNING in setbits: ivalue > ibase");
        logWrite("\n");
        logLine("WARNING in setbits: ivalue > ibase");
    }
    std::uint32_t word = static_cast<std::uint32_t>(ipackw);
    word &= ~shiftLeft(ibase, lowbit);
    word |= shiftLeft(static_cast<std::uint32_t>(ivalue) & ibase, lowbit);
    ipackw = static_cast<std::int32_t>(word);
}


}  // namespace zvk
