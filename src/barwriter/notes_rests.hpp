// The single-note writer: one note or rest of the bar as the text of one MusiXTeX macro.
#pragma once

#include <cstdint>
#include <string>

#include "common/records/per_note_store.hpp"
#include "driver/note_fields.hpp"

namespace zvk {

// The macro text of the note or rest at entry jposcur of the bar's note list
// (note ippos(jposcur) of voice ivx on staff iv): a note macro built from a
// duration name, a stem letter, a dot text and the pitch text (which moves
// the running octave), or a rest macro, raised or lowered by the rest's
// offset. notexq is exactly the text and lnote its length; the caller
// appends it to the TeX line. A dotted sixteenth or thirty-second note macro
// is recorded through notePoiUsed; a note carrying figured bass raises the
// figure drop of the current system.
void notex(std::string& notexq, int& lnote);

// Records that a dotted short-note macro was written (ipoiused of compoi).
void notePoiUsed();

// The level of note ip of voice ivx as its head is drawn: one lower or higher
// when a chord's second moved the head right or left.
inline int headLevel(int ivx, int ip) {
    const std::int32_t acc = all.iaccflg(ivx, ip);
    int level = all.levnote(ivx, ip);
    if (flagOn(acc, field::lheadrx)) {
        --level;
    } else if (flagOn(acc, field::lheadlx)) {
        ++level;
    }
    return level;
}

}  // namespace zvk
