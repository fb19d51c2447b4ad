// The second pass's ornament symbol "o": the item as getnote hands it over.
#pragma once

#include <cstdint>

#include "common/text.hpp"

namespace zvk {

// Reads the ornament symbol whose "o" has just been taken at all.iccol of
// all.srclineq, for voice commvl.ivx. `ip` is the last note read (nn(ivx)
// at top level, the note before the one being read inside an xtuplet).
// `atTopLevel` is the flag getorn receives: true at top level, false
// inside an xtuplet. The level of the note the ornament belongs to is
// chosen here: levnote(ivx, ip) when comnotes.lmainnt is 1, else crdlev of
// the last chord note read (comtrill.icrdword(ncrdnote)).
// Returns with iccol on the last character of the symbol.
void readOrnamentItem(int ip, bool atTopLevel);

// The parser behind it. iornword is the ornament word of note inote of
// voice ivx, iornrep the voice's row of repeated ornaments; ornrept and
// lsegno receive the repeat switch and a segno's height. lfermseg 0 (inside
// an xtuplet) lets "g" read no height and "f" take no "d". lmainnt 0 puts
// the ornament on the last chord note read; levorn is the level of the note
// or chord note it belongs to. Fills the trill, ornament-shift and
// breath-mark lists.
void getorn(Line& srclineq, int& icolumn, std::int32_t& iornword, std::int32_t& iornrep, bool& ornrept, int& lsegno,
            int inote, int ivx, int lfermseg, int lmainnt, int levorn);

}  // namespace zvk
