// The warning of the bit-field writer (setbits and igetbits are inline in the header).
#include "driver/bit_fields.hpp"

#include "common/console.hpp"

namespace zvk {

void warnValueTooWide() {
    consoleWrite("\n");
    consoleLine("WARNING in setbits: ivalue > ibase");
    logWrite("\n");
    logLine("WARNING in setbits: ivalue > ibase");
}

}  // namespace zvk
