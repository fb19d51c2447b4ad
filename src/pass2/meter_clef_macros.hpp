// The meter line, the clef line of an instrument, the clef-change macro inside a bar, and a short real appended to a text.
#pragma once

#include <cstdint>
#include <string>

#include "pass2/preamble.hpp"

namespace zvk {

// Writes the "\generalmeter" line of the meter n over d (nothing when d is 0).
void wgmeter(int n, int d);

// The clef-change macro of a note's marknote word: its text (10 characters,
// the rest of notexq blank), length and clef number.
void clefsym(std::int32_t marknote, std::string& notexq, int& lnote, int& nclef);

// Records clef number nclef for staff iv in clefsymq and, while TeX is
// written, writes the clef line of the instrument of the layout in use that
// owns the staff (a staff owned by none ends the run).
void wsclef(int iv, int ninstr, ClefTable& clefsymq, int nclef);

// Appends x with one decimal (2, 3 or 4 columns by its size) to text after
// position pos and advances pos.
void writflot(float x, std::string& text, int& pos);

}  // namespace zvk
