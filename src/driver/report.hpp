// Bar-progress items and the error report of the first pass.
#pragma once

#include <string_view>

#include "common/text.hpp"

namespace zvk {

// One "  Bar n" progress item on console and log, starting a new line
// first when the item would pass column 79.
void outbar(int ibardisp, int& ncolcons);

// The bar the first pass is scanning, as its error reports show it.
int firstPassBar();

// The progress line of a multibar rest, on a line of its own on console and
// log; the next progress item starts a new line.
void outMultibarRest(int first, int last, int& ncolcons);

// Reports an input error or warning at a column of the current line, with
// the bar shown, on console and log, and records the line shown in the
// error record file. It never stops the run.
void errmsg(const Line& line, int icolumn, int ibarerr, std::string_view errtextq);

// Replaces the error record file by one line holding the given line number.
void writeErrorRecord(int lineShown);

}  // namespace zvk
