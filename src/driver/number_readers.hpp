// Reading decimal numbers from the input: header numbers and numbers inside
// symbols of the music.
#pragma once

#include "common/text.hpp"

namespace zvk {

// The next header number at or after column icolumn+1, fetching stored
// lines (skipping blank and "%" comment lines, each fetched line counted in
// nlinesin) as needed. The character that ends the number is consumed.
float readin(Line& line, int& icolumn, int& nlinesin);

// The number whose first character is in column icolumn (already read by
// the caller). On return readchq is the character that ended the number
// and icolumn its column.
void readnum(Line& line, int& icolumn, char& readchq, float& valread);

}  // namespace zvk
