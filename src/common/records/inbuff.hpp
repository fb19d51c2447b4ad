// The line buffer: every input line, loaded once and read by both passes.
#pragma once

#include <cstdint>

#include "common/capacities.hpp"
#include "common/table.hpp"

namespace zvk {

struct Inbuff {
    int ibufpos = 0;    // characters of buftext before the next line to hand out
    int inextln = 0;    // index of the next stored line to hand out
    int nbuflines = 0;  // number of stored lines
    Table<std::int16_t, 1, kLineSlots, "lenline"> lenline;
    // Cells past the stored text read as blanks.
    Table<char, 1, kTextCapacity, "buftext"> buftext = decltype(buftext)::filled(' ');
};

inline constinit Inbuff inbuff;

}  // namespace zvk
