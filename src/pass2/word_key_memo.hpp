// A small memo of results keyed on a sequence of words: every input of the result, word for word.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace zvk {

// Up to MaxWords words, the hash worked out as they are added.
template <int MaxWords>
struct WordKey {
    int nwords = 0;
    std::array<std::uint32_t, MaxWords> words{};
    std::uint32_t hash = 0;

    void clear() {
        nwords = 0;
        hash = 0;
    }
    // False when the key has no room for the word.
    bool add(std::uint32_t word) {
        if (nwords >= MaxWords) return false;
        words[static_cast<std::size_t>(nwords++)] = word;
        hash = (hash ^ word) * 2654435761U;
        return true;
    }
    bool sameAs(const WordKey& other) const {
        return hash == other.hash && nwords == other.nwords &&
               std::equal(words.begin(), words.begin() + nwords, other.words.begin());
    }
};

// Sets of a few slots each; a key goes to the set its hash chooses and takes
// over the set's slots in turn. Keys are compared in full.
template <class Value, int MaxWords, int Sets, int Ways>
class WordKeyMemo {
    static_assert(Sets >= 2 && (Sets & (Sets - 1)) == 0, "a power of two of sets");

public:
    using Key = WordKey<MaxWords>;

    // The value kept for the key, or nullptr.
    const Value* find(const Key& key) const {
        for (const Slot& s : sets_[setOf(key.hash)].slots) {
            if (s.used && s.key.sameAs(key)) return &s.value;
        }
        return nullptr;
    }
    // The slot for the key (not kept yet), its key set: the caller fills in
    // its value.
    Value& keep(const Key& key) {
        Set& set = sets_[setOf(key.hash)];
        Slot& s = set.slots[static_cast<std::size_t>(set.next)];
        set.next = (set.next + 1) % Ways;
        s.used = true;
        s.key = key;
        return s.value;
    }

private:
    struct Slot {
        bool used = false;
        Key key;
        Value value;
    };
    struct Set {
        std::array<Slot, Ways> slots{};
        int next = 0;  // the slot the next key kept takes
    };
    static std::size_t setOf(std::uint32_t hash) { return hash >> (32 - std::countr_zero(static_cast<unsigned>(Sets))); }
    std::array<Set, Sets> sets_{};
};

}  // namespace zvk
