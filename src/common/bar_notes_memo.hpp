// What a bar's notes give, remembered by the notes: bars whose voices have the same notes come out alike.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "common/capacities.hpp"

namespace zvk {

// Everything a bar's result is worked out from: the bar length, the
// tolerance, the voices in the order they are taken with their notes'
// count, and a word for each note, voice after voice. Only the first
// nvoices voices and nwords words count. It is built in that order: start,
// then each voice followed by its notes' words; the hash is worked out as it
// is built.
template <class Word, int Capacity>
struct BarNotesKey {
    static constexpr int capacity = Capacity;  // notes of all voices together

    int lenbar = 0;
    std::uint32_t tolBits = 0;
    int nvoices = 0;
    std::array<int, kMaxStaves> voice{};
    std::array<int, kMaxStaves> notes{};
    int nwords = 0;
    std::array<Word, Capacity> words{};
    std::uint32_t hash = 0;

    void start(int bar, std::uint32_t tol) {
        lenbar = bar;
        tolBits = tol;
        nvoices = 0;
        nwords = 0;
        hash = 0;
        mix(static_cast<std::uint32_t>(bar));
        mix(tol);
    }
    // False when the key has no room for the voice's notes.
    bool addVoice(int ivx, int count) {
        if (nvoices >= kMaxStaves || count < 0 || count > Capacity - nwords) return false;
        voice[static_cast<std::size_t>(nvoices)] = ivx;
        notes[static_cast<std::size_t>(nvoices)] = count;
        ++nvoices;
        mix(static_cast<std::uint32_t>(ivx));
        mix(static_cast<std::uint32_t>(count));
        return true;
    }
    // (Room for it was made by its voice.)
    void addWord(Word word) {
        words[static_cast<std::size_t>(nwords++)] = word;
        mix(static_cast<std::uint32_t>(word));
    }
    // The words of the voice just added, `count` of them from w on, as
    // addWord adds them one by one; false, with the key left unfinished, at
    // the first one that is not above zero.
    bool addPositiveWords(const Word* w, int count) {
        std::uint32_t h = hash;
        Word* out = words.data() + nwords;
        for (int n = 0; n < count; ++n) {
            if (!(w[n] > 0)) return false;
            out[n] = w[n];
            h = (h ^ static_cast<std::uint32_t>(w[n])) * kMixFactor;
        }
        nwords += count;
        hash = h;
        return true;
    }
    bool sameAs(const BarNotesKey& other) const {
        if (hash != other.hash || lenbar != other.lenbar || tolBits != other.tolBits || nvoices != other.nvoices ||
            nwords != other.nwords)
            return false;
        for (int i = 0; i < nvoices; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (voice[k] != other.voice[k] || notes[k] != other.notes[k]) return false;
        }
        return std::equal(words.begin(), words.begin() + nwords, other.words.begin());
    }

private:
    static constexpr std::uint32_t kMixFactor = 2654435761U;
    void mix(std::uint32_t value) { hash = (hash ^ value) * kMixFactor; }
};

// Sets of a few slots each; a bar goes to the set its key's hash chooses and
// takes over the set's slots in turn. Keys are compared in full.
template <class Key, class Value>
class BarNotesMemo {
public:
    // The value kept for the key, or nullptr.
    Value* find(const Key& key) {
        for (Slot& s : sets_[setOf(key.hash)].slots) {
            if (s.used && s.key.sameAs(key)) return &s.value;
        }
        return nullptr;
    }
    // The slot for the key (not kept yet), its key set: the caller fills in
    // its value.
    Value& keep(const Key& key) {
        Set& set = sets_[setOf(key.hash)];
        Slot& s = set.slots[static_cast<std::size_t>(set.next)];
        set.next = (set.next + 1) % kWays;
        s.used = true;
        s.key = key;
        return s.value;
    }

private:
    static constexpr int kSets = 8;
    static constexpr int kWays = 4;
    struct Slot {
        bool used = false;
        Key key;
        Value value;
    };
    struct Set {
        std::array<Slot, kWays> slots{};
        int next = 0;  // the slot the next bar kept takes
    };
    static std::size_t setOf(std::uint32_t hash) { return hash >> 29; }
    std::array<Set, kSets> sets_{};
};

}  // namespace zvk
