// Range checks of numbers bound for packed fields of the second pass.
#include "pass1/scan_field_limits.hpp"

#include <string>

#include "common/format.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

namespace {

// Works out from a packed field's width and bias which quantities fit it, and refuses others with
// the limits shown in the units the user typed. The field's own bias comes first; the one in
// PackedQuantity counts only when that is 0.
int storedBias(const PackedQuantity& p) { return p.field.bias != 0 ? p.field.bias : p.bias; }

std::string inTypedUnits(int quantity, int scale) {
    if (scale == 1) return fmtNum(quantity);
    return fmtFree(static_cast<float>(quantity) / static_cast<float>(scale));
}

}  // namespace

int lowestQuantity(const PackedQuantity& p) { return (p.zeroIsNone ? 1 : 0) - storedBias(p); }

// For 4 bits and a bias of 8 this gives 15 - 8 = 7.
int highestQuantity(const PackedQuantity& p) { return (1 << p.field.width) - 1 - storedBias(p); }

void checkFieldFits(int quantity, const PackedQuantity& p, int icolumn, std::string_view what) {
    const int lo = lowestQuantity(p);
    const int hi = highestQuantity(p);
    if (quantity >= lo && quantity <= hi) return;
    scanError(icolumn, std::string(what) + " must be from " + inTypedUnits(lo, p.scale) + " to " +
                           inTypedUnits(hi, p.scale) + "!");
}

}  // namespace zvk
