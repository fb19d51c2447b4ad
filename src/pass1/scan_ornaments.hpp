// The first pass's check of ornaments "o", breath marks and caesuras, and
// the switch of repeated ornaments.
#pragma once

namespace zvk {

// Reads and checks an ornament symbol whose "o" has just been read; keeps
// the segno of the block and the repeated-ornament switch.
void scanOrnament();

// The end of an ornament symbol, from the character in hand after its
// letter (and the letter's own characters): a blank, a vertical and an
// optional horizontal shift, or the ":" that turns repeated ornaments on.
// `letter` is the ornament letter: the offsets of a breath mark "b" or a
// caesura "c" are kept in narrower fields than those of other ornaments,
// and these two take no ":". Also serves ornaments inside xtuplets.
// `ocol` is the column of the symbol's "o".
void checkOrnamentEnd(char letter, char inHand, int ocol);

// "o:" just read: repeated ornaments off; the blank after it is read.
void endRepeatedOrnaments();

}  // namespace zvk
