// The first pass: header, music scan and layout of the piece.
#pragma once

#include <string>

#include "common/capacities.hpp"
#include "common/table.hpp"

namespace zvk {

using SystemTable = Table<int, 1, kSystemSlots, "nbarpsys">;

// Runs the first pass over the whole line buffer. isfirst is cleared at the
// end of the first run; nsysout returns the header's system count.
void zvka(const std::string& jobnameq, int lenjob, bool& isfirst, int& nsysout, SystemTable& nbarpsys,
          bool& isoptim);

}  // namespace zvk
