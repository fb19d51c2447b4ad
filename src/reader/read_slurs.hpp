// The second pass's slur and tie symbols "s", "t", "(", ")", "{", "}": the item as getnote hands it over.
#pragma once

#include "common/text.hpp"

namespace zvk {

// Reads the slur or tie symbol whose first character `symbol` has just been
// taken at all.iccol of all.srclineq, for voice commvl.ivx. `ip` is the
// last note read (nn(ivx) at top level; inside an xtuplet the note before
// the one being read). The whole item belongs here: the start note ips
// (ip, or ip + 1 for "(" and "{", which also count nslpend up), the marks
// lslurnt / ltienote on note ips, and the call of sslur or spsslur.
// Returns with iccol on the last character of the symbol. At the end of
// the input (getchar false) it returns with what was read.
void readSlurItem(char symbol, int ip);

// The two parsers behind it, for font slurs and for PostScript slurs. Each
// appends one record to the slur list (all.islrec1..islrec4, all.nslrec)
// for staff iv, line kv (1 or 2) and note ip, reading the options after
// the symbol charq from column iccol of srclineq. lmainnt is 1 when the last
// item read was a main note, 0 after a chord note; level is the stored level
// of note ip.
void sslur(Line& srclineq, int& iccol, int iv, int kv, int ip, int lmainnt, int level, char charq);
void spsslur(Line& srclineq, int& iccol, int iv, int kv, int ip, int lmainnt, int level, char charq);

}  // namespace zvk
