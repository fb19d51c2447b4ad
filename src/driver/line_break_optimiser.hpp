// The line-break optimiser: single bars moved between systems while that makes the stretch of the systems more even.
#pragma once

#include <string>

#include "pass1/pass1_driver.hpp"
#include "pass2/pass2_driver.hpp"

namespace zvk {

// The passes of one run and what they share.
struct OptimiserRun {
    std::string jobnameq;
    int lenjob = 0;
    bool isfirst = false;  // false: the first pass has already made the division
    int nsyst = 0;         // systems of the piece
    SystemTable nbarpsys;  // bars per system of the current division
    StretchTable stretchsys;
    int ncalls = 0;
    bool isoptim = true;
};

// Mean and normalised deviation (standard deviation over mean) of the first
// n values.
void poestats(int n, const StretchTable& values, float& avgpoe, float& devnorm);

// The system numbers 1..n ordered by their values.
void sortpoe(int n, const StretchTable& values, SystemTable& isortsys);

// The bar counts in rows of 20, each row five blanks and counts of 3 columns.
void writeBarCounts(int n, const SystemTable& counts);

// Runs after the first pass of an optimising run: the iterations with their
// trials, the summary, and the final passes that write the TeX file.
void optimiseLineBreaks(OptimiserRun& run);

}  // namespace zvk
