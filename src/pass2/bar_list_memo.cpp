// The memo of bar lists and segments by the bar's notes.
#include "pass2/bar_list_memo.hpp"

#include <algorithm>

namespace zvk {

// Layouts sit in sets of slots picked by the key's hash, and a lookup compares whole keys, so
// equal hashes alone never make a match and a miss gives null.
bool BarListKey::sameAs(const BarListKey& other) const {
    if (hash != other.hash || lenbar != other.lenbar || tolBits != other.tolBits || nvoices != other.nvoices ||
        nwords != other.nwords)
        return false;
    for (int i = 0; i < nvoices; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (voice[k] != other.voice[k] || notes[k] != other.notes[k]) return false;
    }
    return std::equal(words.begin(), words.begin() + nwords, other.words.begin());
}

BarListLayout* BarListMemo::find(const BarListKey& key) {
    for (Slot& s : sets_[setOf(key.hash)].slots) {
        if (s.used && s.key.sameAs(key)) return &s.value;
    }
    return nullptr;
}

BarListLayout& BarListMemo::keep(const BarListKey& key) {
    Set& set = sets_[setOf(key.hash)];
    Slot& s = set.slots[static_cast<std::size_t>(set.next)];
    set.next = (set.next + 1) % kWays;
    s.used = true;
    // The new key goes in while the slot still holds the value of its former key, so the caller
    // has to overwrite what it gets back.
    s.key = key;
    return s.value;
}

}  // namespace zvk
