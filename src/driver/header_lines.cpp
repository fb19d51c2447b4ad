// Header line fetch with its end-of-input guard.
#include "driver/header_lines.hpp"

#include "common/console.hpp"
#include "common/stop.hpp"
#include "driver/line_buffer.hpp"

namespace zvk {

void fetchHeaderLine(Line& line) {
    if (!getbuf(line)) {
        printl("The input ended before the header was complete");
        stop1();
    }
}

}  // namespace zvk
