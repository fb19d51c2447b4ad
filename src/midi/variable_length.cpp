// Coding and reading MIDI variable-length quantities.
#include "midi/variable_length.hpp"

#include "common/console.hpp"
#include "common/stop.hpp"

namespace zvk {

std::uint32_t isetvarlen(int ivalue, int& nbytes) {
    // This range limits the loop below to four rounds, which keeps every shift inside the 32-bit
    // word.
    if (ivalue < 0 || ivalue > kMaxVarlen) {
        consoleLine("Problem in function isetvarlen");
        stop1();
    }
    std::uint32_t result = 0;
    std::uint32_t remaining = static_cast<std::uint32_t>(ivalue);
    nbytes = 1;
    while (true) {
        result += (remaining & 0x7Fu) << (8 * (nbytes - 1));
        remaining >>= 7;
        if (remaining == 0) return result;
        // nbytes still counts the bytes done, so this marks the next higher byte as continued
        // before its seven bits arrive: 300 gives 0x2C, then 0x802C, then 0x822C.
        result += 0x80u << (8 * nbytes);
        ++nbytes;
    }
}

int igetvarlen(const MtrkbyteTable& mtrkbyte, int itrack, int ipos, int& nbytes) {
    int value = 0;
    for (nbytes = 1; nbytes <= 4; ++nbytes) {
        const int byte = mtrkbyte(itrack, ipos + nbytes);
        // Groups arrive highest first: 0x82, 0x2C gives 2, then 2 * 128 + 44 = 300.
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0) return value;
    }
    consoleLine("Messup in igetvarlen");
    stop1();
}

}  // namespace zvk
