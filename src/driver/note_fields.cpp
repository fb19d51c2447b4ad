// The accessors of the named fields of the packed words.
#include "driver/note_fields.hpp"

#include "common/format.hpp"
#include "driver/bit_fields.hpp"

namespace zvk {

int getField(std::int32_t word, BitField f) { return igetbits(word, f.width, f.shift); }

void setField(std::int32_t& word, BitField f, int stored) { setbits(word, f.width, f.shift, stored); }

int fieldValue(std::int32_t word, BitField f) { return getField(word, f) - f.bias; }

void storeValue(std::int32_t& word, BitField f, int value) { setField(word, f, value + f.bias); }

bool flagOn(std::int32_t word, BitField f) { return getField(word, f) != 0; }

void setFlag(std::int32_t& word, BitField f) { setField(word, f, 1); }

void clearFlag(std::int32_t& word, BitField f) { setField(word, f, 0); }

int accShiftCode(float h) {
    const int code = nearestInt(20.0f * (h + 5.35f), "an accidental shift");
    return code == 0 ? 1 : code;
}

}  // namespace zvk
