// The second pass's reader of dynamic marks "D", and the fields of the dynamics list's packed words.
#pragma once

#include <cstdint>

#include "common/text.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace field {

// idynword
inline constexpr BitField dynivx{4, 0};        // voice of the note
inline constexpr BitField dynip{8, 4};         // note index (block, later bar)
inline constexpr BitField dynkind{4, 12};      // 0 text, 1..12 marks, 13..15 hairpin signs
inline constexpr BitField dynhasdy{1, 16};     // a vertical offset was given
inline constexpr BitField dyndy{7, 17, 64};    // that offset
// idynword2
inline constexpr BitField dynhasdx{1, 0};      // a horizontal offset was given
inline constexpr BitField dyndx{9, 1, 256};    // ten times that offset

}  // namespace field

// Reads the dynamic mark whose "D" has just been taken at all.iccol of
// all.srclineq, for voice commvl.ivx: the item as getnote hands it over.
// `ip` is the last note read (nn(ivx) at top level, the note before the one
// being read inside an xtuplet); the mark belongs to it. Returns with iccol
// on the blank that ends the symbol.
void readDynamicItem(int ip);

// Reads the dynamic whose "D" is in column icolumn of srclineq for note
// inote of voice ivx, whose irestflg and iornflg words are passed. Appends
// it to the block's dynamics list in comdyn (a text dynamic also to the
// text list), follows the voice's open hairpin, and returns with icolumn on
// the blank that ends the symbol. A hairpin sign of the other kind while a
// hairpin is open in the voice ends the run.
void getdyn(int ivx, int inote, std::int32_t& irestflg, std::int32_t& iornflg, Line& srclineq, int& icolumn);

}  // namespace zvk
