// Range checks of chord-note dot and accidental shifts against the fields
// that keep them.
#include "pass1/scan_chord_shifts.hpp"

#include "common/format.hpp"
#include "pass1/scan_field_limits.hpp"

namespace zvk {

namespace {

// Dot shifts in tenths of a note-head width (or of a level).
constexpr PackedQuantity kDotVertical{field::crddotdy, 0, false, 10};
constexpr PackedQuantity kDotHorizontal{field::crddotdx, 0, false, 10};
// Accidental shifts: levels, and twentieths of a note-head width from the
// code's bias, the code of a shift h being the nearest integer to 20 x (h + 5.35).
constexpr PackedQuantity kAccidentalVertical{field::crdaccdy};
constexpr int kAccidentalCodeBias = 107;
constexpr PackedQuantity kAccidentalHorizontal{field::crdaccdx, kAccidentalCodeBias, false, 20};

}  // namespace

void checkChordShift(char after, bool horizontal, float value, int icolumn) {
    if (after == 'd') {
        const int tenths = nearestInt(10.0f * value, "a dot shift");
        if (horizontal) {
            checkFieldFits(tenths, kDotHorizontal, icolumn, "Horizontal dot shift");
        } else {
            checkFieldFits(tenths, kDotVertical, icolumn, "Vertical dot shift");
        }
    } else if (horizontal) {
        const int code = nearestInt(20.0f * (value + 5.35f), "an accidental shift");
        checkFieldFits(code - kAccidentalCodeBias, kAccidentalHorizontal, icolumn, "Horizontal accidental shift");
    } else {
        const int levels = truncInt(value + 32.5f, "an accidental shift") - 32;
        checkFieldFits(levels, kAccidentalVertical, icolumn, "Vertical accidental shift");
    }
}

}  // namespace zvk
