// The head of the TeX body: banner, macro packages, sizes, instruments, key, meter, spacing and the start of the piece.
#pragma once

#include <string>

#include "common/capacities.hpp"
#include "common/table.hpp"

namespace zvk {

using ClefTable = Table<char, 1, kMaxStaves, "clefsymq">;

// xintst is the first page's interstaff value; lbigpage is set when the
// first page uses the large-interstaff form (decided in every pass, like
// xintstf and the name lengths; the lines are written only while TeX is).
void topfile(const std::string& jobnameq, int lenjob, int nstaves, ClefTable& clefsymq, int ninstr, int msizept,
             float xintst, int metnump, int metdenp, bool& lbigpage, float aftrule, bool fontslur);

}  // namespace zvk
