// Macro recording: finding the terminating "M" of a recording, outside
// inline TeX.
#pragma once

#include <string_view>

#include "common/text.hpp"

namespace zvk {

// One recording step on the current line from column icolumn+1. On the
// first call of a recording it notes where the recording starts. When the
// terminating "M" is on this line, ndxmacend is its index within the rest
// of the line (column icolumn + ndxmacend) and the recording ends; else 0.
// m1rec1 (first pass) also checks that a blank follows the "M".
void m1rec1(const Line& line, int icolumn, int& ndxmacend);
void mrec1(const Line& line, int icolumn, int& ndxmacend);

// Position (from 1) of the first `target` within the first nscan
// characters of `text` that lies outside inline TeX; 0 when there is none.
// Positions beyond the text read as blanks.
int ntindex(std::string_view text, char target, int nscan);

}  // namespace zvk
