// The first pass's check of a dynamic mark "D": a mark, a hairpin sign or a
// quoted text, with its optional vertical and horizontal offsets.
#pragma once

#include "common/text.hpp"

namespace zvk {

// Checks the dynamic symbol whose "D" is in column icolumn of the line. On
// return icolumn is the blank that ends the symbol. An error is reported
// with the bar ibarerr and ends the run.
void checkdyn(Line& srclineq, int& icolumn, int ibarerr);

// The scanner's branch for "D": the mark belongs to the note read last.
void scanDynamic();

}  // namespace zvk
