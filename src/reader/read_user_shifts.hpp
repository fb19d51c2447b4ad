// The second pass's user space and shift symbol "X": the item as getnote hands it over.
#pragma once

#include <cstdint>

#include "common/text.hpp"

namespace zvk {

// Where an "X" stands inside an xtuplet: the xtuplet's note count n, the
// position k of the note being read, the duration code and dot character of
// the xtuplet's first note and the count of doubled notes read so far. At
// top level it is empty (zeros and a blank).
struct XtupletContext {
    int ntup = 0;
    int ktup = 0;
    int idurcode = 0;
    char dotq = ' ';
    int ndoubled = 0;
};

// Reads the "X" symbol just taken at all.iccol of all.srclineq, for voice
// commvl.ivx. `ip` is the last note read (nn(ivx) at top level, the note
// before the one being read inside an xtuplet; 0 when the voice has read no
// note, when getx takes note 1's word). Returns with iccol on the last
// character of the symbol.
void readUserShiftItem(int ip, const XtupletContext& tuplet);

// Stores the "X" symbol whose "X" is in column iccol of line. irestpre is
// the irestflg word of the last note read, iornnext and irestnext the words
// of the note to be read; itimev is the voice's time so far. A shift goes to
// the voice's shift list in comudsp and marks the note words (a group shift
// opens or closes lgrpshft); a space goes to the block's space list at the
// next note's time. An "X" with "P" is skipped. Returns with iccol on the
// blank that ends the symbol.
void getx(Line& line, int& iccol, std::int32_t& irestpre, int& lgrpshft, float hdwidth, std::int32_t& iornnext,
          int ivx, std::int32_t& irestnext, int itimev, const XtupletContext& tuplet);

}  // namespace zvk
