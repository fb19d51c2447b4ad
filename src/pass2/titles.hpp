// The title line that opens every page: the title block when one is pending, else the empty one-line form.
#pragma once

#include "common/capacities.hpp"
#include "common/table.hpp"

namespace zvk {

using SepTable = Table<char, 1, kMaxStaves, "sepstaff">;

void puttitle(int ititdef, float pgtopsp, float gluetop, char bslash, float gluinst, float glutitle, float glucomp,
              int nstaves, bool lbigpage, const SepTable& sepstaff);

}  // namespace zvk
