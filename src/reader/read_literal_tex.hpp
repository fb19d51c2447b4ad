// The second pass's literal TeX symbol (backslash): the item as getnote hands it over, and littex.
#pragma once

#include "common/records/per_note_store.hpp"
#include "common/text.hpp"

namespace zvk {

// Reads the literal TeX whose backslash has just been taken at all.iccol of
// all.srclineq, for voice commvl.ivx; it belongs to note ip + 1 (the next
// note), `ip` being the last note read (nn(ivx) at top level, the note
// before the one being read inside an xtuplet). littex's TeX lines are
// written only while comlast.texout is set.
// Returns with iccol on the last character of the item.
void readLiteralTexItem(int ip);

// Reads one literal TeX string whose first backslash is in column iccol of
// line; it returns with iccol on the blank after the closing backslash. The
// count of leading backslashes is the type: type 1 is kept in comgrace for
// note ipnext of voice ivx (llitex in marknote; strings of the same note
// are merged), type 2 goes to literalTexFile (opened at its first string,
// when ityp2tex becomes 1) and type 3 to bodyFile, both only while
// comlast.texout is set.
void littex(decltype(All::marknote)& marknote, int ipnext, int ivx, int& ityp2tex, Line& line, int& iccol);

}  // namespace zvk
