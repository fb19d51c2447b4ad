// An optimising run in process: the first pass over the loaded score, then the optimiser.
#pragma once

#include <gtest/gtest.h>

#include "driver/line_break_optimiser.hpp"
#include "support/harness.hpp"

namespace zvk::test {

// The run's state; the test fails when the run stops.
inline OptimiserRun optimisingRun(const Harness& h) {
    OptimiserRun run;
    run.jobnameq = "song";
    run.lenjob = 4;
    bool isfirst = true;
    EXPECT_EQ(stopStatus([&] {
                  zvka(run.jobnameq, run.lenjob, isfirst, run.nsyst, run.nbarpsys, run.isoptim);
                  optimiseLineBreaks(run);
              }),
              -1)
        << h.console();
    return run;
}

}  // namespace zvk::test
