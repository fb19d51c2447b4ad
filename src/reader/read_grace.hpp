// The second pass's grace-note group symbol "G": the item as getnote hands it over.
#pragma once

#include "common/text.hpp"

namespace zvk {

// Reads the grace group whose "G" has just been taken at all.iccol of
// all.srclineq, for voice commvl.ivx. `ip` is the last note read: at top
// level it equals nn(ivx); inside an xtuplet it is nn(ivx) - 1, and the
// group is read as if the voice had read ip notes (nn itself is not changed).
// Returns with iccol on the blank after the last grace note.
void readGraceItem(int ip);

// The parser behind it: files the group of voice ivx, whose voice has read
// nnv notes, in the grace list (record comgrace), marks its main note and
// moves the running pitch comnotes.levcur along its notes. iv is the staff
// and nstaves the number of staves.
void getgrace(int ivx, int nnv, Line& srclineq, int& icolumn, int iv, int nstaves);

}  // namespace zvk
