// Refusing, in the first pass, a number that the second pass could not hold
// in the packed field it stores it in.
#pragma once

#include <string_view>

#include "driver/note_fields.hpp"

namespace zvk {

// How a quantity q is kept in a packed field: the field stores q + bias
// (the field's own bias when it has one); where a stored 0 means "none
// given", 0 is not available to q; q counts units of 1/scale.
struct PackedQuantity {
    BitField field;
    int bias = 0;
    bool zeroIsNone = false;
    int scale = 1;
};

// The lowest and highest quantity the field holds.
int lowestQuantity(const PackedQuantity& p);
int highestQuantity(const PackedQuantity& p);

// A quantity the field cannot hold is refused with an error report at
// column icolumn of the scanner's line: "<what> must be from <lowest> to
// <highest>!" (in units of the typed number), and the run ends.
void checkFieldFits(int quantity, const PackedQuantity& p, int icolumn, std::string_view what);

}  // namespace zvk
