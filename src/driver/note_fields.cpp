// The accidental-shift code of the named fields (the field accessors are inline in the header).
#include "driver/note_fields.hpp"

#include "common/format.hpp"

namespace zvk {

int accShiftCode(float h) {
    const int code = nearestInt(20.0f * (h + 5.35f), "an accidental shift");
    return code == 0 ? 1 : code;
}

}  // namespace zvk
