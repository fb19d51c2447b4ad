// Ornaments and trills of a note: their macros at their heights.
#pragma once

#include <cstdint>
#include <string>

namespace zvk {

// The macros of every ornament bit of iornword (each written bit cleared) in
// ornmacq(1:lenornmac), for note inote of voice ivx.
void putorn(std::int32_t& iornword, int levpitch, int levnote, int idurnote, int ivx, int levmid,
            std::int32_t marknote, std::string& ornmacq, int& lenornmac, int inote, int levslurtop, bool ischord);

// Columns that x written with one decimal fills exactly, right-aligned
// (".5" 2, "1.5" 3, "-1.5" 4).
int lfmt1(float x);

}  // namespace zvk
