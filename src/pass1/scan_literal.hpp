// The first pass's check of literal TeX strings.
#pragma once

#include "common/text.hpp"

namespace zvk {

// Checks the literal TeX string whose first backslash has just been read
// at column icolumn of the line, reading on across line ends. Returns with
// code 0 and icolumn on the blank that ends the string, or with the code of
// the fault (kLiteralFourBackslashes, kLiteralTooLong) and icolumn where
// the reading stopped.
void chklit(Line& srclineq, int& icolumn, int& code);

inline constexpr int kLiteralFourBackslashes = 1;
inline constexpr int kLiteralTooLong = 2;

// The message of a fault code of chklit.
const char* literalErrorText(int code);

// The scanner's branch for a backslash: the string is checked and a fault
// is reported where chklit stopped. Also serves strings inside xtuplets
// (`inXtuplet`), where the note that follows has already been counted.
void scanLiteral(bool inXtuplet = false);

}  // namespace zvk
