// The accessors of the named fields of the packed words.
#include "driver/note_fields.hpp"

#include "common/format.hpp"
#include "driver/bit_fields.hpp"

namespace zvk {

void setField(std::int32_t& word, BitField f, int stored) { setbits(word, f.width, f.shift, stored); }

void storeValue(std::int32_t& word, BitField f, int value) { setField(word, f, value + f.bias); }

void setFlag(std::int32_t& word, BitField f) { setField(word, f, 1); }

void clearFlag(std::int32_t& word, BitField f) { setField(word, f, 0); }

int accShiftCode(float h) {
    const int code = nearestInt(20.0f * (h + 5.35f), "an accidental shift");
    return code == 0 ? 1 : code;
}

}  // namespace zvk
