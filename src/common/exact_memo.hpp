// A small memo of a pure function's results, keyed on the exact bits of its arguments.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace zvk {

// A fixed number of slots, each holding the result for the last key that
// chose it; a key met again takes its result from its slot, any other key is
// worked out afresh and takes the slot over. Keys are compared bit for bit,
// so 0.0 and -0.0 are kept apart.
template <class Value, std::size_t Words, std::size_t Slots>
class ExactMemo {
    static_assert(Slots >= 2 && (Slots & (Slots - 1)) == 0, "a power of two of slots");

public:
    using Key = std::array<std::uint32_t, Words>;

    // The result for key; make() works it out when it is not kept.
    template <class Make>
    const Value& get(const Key& key, Make make) {
        // The words are mixed and compared one by one, unrolled: a key is
        // only a few words long.
        std::uint32_t hash = 0;
        bool same = false;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((hash = (hash ^ key[I]) * 2654435761U), ...);
        }(std::make_index_sequence<Words>{});
        Slot& s = slots_[hash >> (32 - std::countr_zero(Slots))];
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            same = ((s.key[I] == key[I]) && ...);
        }(std::make_index_sequence<Words>{});
        if (!s.used || !same) {
            s.value = make();
            s.key = key;
            s.used = true;
        }
        return s.value;
    }

private:
    struct Slot {
        bool used = false;
        Key key{};
        Value value{};
    };
    std::array<Slot, Slots> slots_{};
};

// The exact bits of a real number, as a memo key.
inline std::uint32_t keyBits(float x) { return std::bit_cast<std::uint32_t>(x); }

}  // namespace zvk
