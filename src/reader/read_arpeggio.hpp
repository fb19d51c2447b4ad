// The second pass's arpeggio symbol "?": the item as getnote hands it over.
#pragma once

namespace zvk {

// Reads the arpeggio whose "?" has just been taken at all.iccol of
// all.srclineq, for voice commvl.ivx; it marks note `ip`, the last note read
// (nn(ivx) at top level, the note before the one being read inside an
// xtuplet), or its last chord note. Returns with iccol before the blank that
// ends the item.
void readArpeggioItem(int ip);

}  // namespace zvk
