// The writers of beamed groups: the opening macro at a group's first note, and the texts of its later notes.
#pragma once

#include <string>

#include "pass2/bar_layout.hpp"

namespace zvk {

// Opens the current beam of voice ivx at the note of entry jposcur (segment
// iseg of the bar laid out in `bar`): the opening text in notexq(1:lnote).
void beamstrt(std::string& notexq, int& lnote, int iseg, const BarArrays& bar);

// The first note of a beam of more than one note, a note inside it, and its
// last note: each text in notexq(1:lnote), lnote 0 when there is nothing.
void beamn1(std::string& notexq, int& lnote);
void beamid(std::string& notexq, int& lnote);
void beamend(std::string& notexq, int& lnote);

}  // namespace zvk
