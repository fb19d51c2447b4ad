// The first pass's music scanner: one input symbol per call, or a whole block.
#pragma once

#include <string_view>

namespace zvk {

// Reads and checks one symbol of the music. isinblock1 is cleared by the
// "/" that ends the block; lfigon1 is set by a figure while figures get
// room; isoptim by the optimisation option. At the end of the input the
// call returns with c1omget.inputend1 set, after supplying a missing final
// "/" when the last symbol was not one.
void g1etnote(bool& isinblock1, int& lfigon1, bool& isoptim);

// Reads symbols as g1etnote does, one after another, until the "/" that
// ends the block has cleared isinblock1 or the input has ended.
void g1etblock(bool& isinblock1, int& lfigon1, bool& isoptim);

// Refuses a symbol that this build does not read yet, at its column.
[[noreturn]] void refuseNotYetSupported(int icolumn, std::string_view message);

}  // namespace zvk
