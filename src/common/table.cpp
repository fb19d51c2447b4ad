// The message for an overflowing table.
#include "common/table.hpp"

#include <string>

#include "common/console.hpp"
#include "common/stop.hpp"

namespace zvk {

void tableOverflow(const char* name, long index, long lo, long hi) {
    printl("Capacity exceeded: table " + std::string(name) + " holds entries " + std::to_string(lo) +
           " to " + std::to_string(hi) + ", entry " + std::to_string(index) + " was asked for");
    // The exception stop1 throws keeps callers such as Table's operator() from going on to index
    // cells_ with the offset they just rejected.
    stop1();
}

}  // namespace zvk
