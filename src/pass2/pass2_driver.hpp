// The second pass: reads the music again and writes the TeX.
#pragma once

#include "common/capacities.hpp"
#include "common/table.hpp"

namespace zvk {

using StretchTable = Table<float, 1, kSystemSlots, "stretchsys">;

// isfinal: the pass writes the TeX file (false for a dry pass of the
// line-break optimiser). stretchsys returns each system's stretch; ncalls
// counts the second passes of the run.
void zvkb(bool isfinal, StretchTable& stretchsys, int& ncalls, bool isoptim);

// Every record the second pass's writers own back at its start values (done
// at every pass start).
void resetWriterRecords();

}  // namespace zvk
