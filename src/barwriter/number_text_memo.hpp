// Texts of real numbers kept by the numbers' exact bits, for writers whose text depends on the number alone.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zvk {

// A fixed number of slots, each holding the text of the last number whose
// bits chose it; a number met again takes its text from its slot, any other
// number is written afresh and takes the slot over.
template <std::size_t Slots>
class NumberTextMemo {
    static_assert(Slots > 0 && (Slots & (Slots - 1)) == 0, "a power of two of slots");

public:
    // The text of x; make(x) writes it when x is not kept.
    template <class Make>
    const std::string& text(float x, Make make) {
        const auto bits = std::bit_cast<std::uint32_t>(x);
        Slot& s = slots_[(bits * 2654435761U) >> (32 - std::countr_zero(Slots))];
        if (!s.used || s.bits != bits) {
            s.text = make(x);
            s.bits = bits;
            s.used = true;
        }
        return s.text;
    }

private:
    struct Slot {
        bool used = false;
        std::uint32_t bits = 0;
        std::string text;
    };
    std::array<Slot, Slots> slots_{};
};

}  // namespace zvk
