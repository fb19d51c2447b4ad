// The first pass's check of user shifts "X".
#pragma once

#include "common/text.hpp"

namespace zvk {

// Checks a user-shift symbol whose "X" is in column icolumn of the line, up
// to the blank that ends it (icolumn is left on that blank). lgrpshft is
// the open group shift (opened and closed here); ibarerr the bar shown in
// error reports; shftbar the bar's total of plain shifts in points, to
// which a plain shift is added; hdwidth the note-head width in points.
void g1etx(Line& srclineq, int& icolumn, bool& lgrpshft, int ibarerr, float& shftbar, float hdwidth);

// The scanner's branch for "X", for the bar being read.
void scanUserShift();

}  // namespace zvk
