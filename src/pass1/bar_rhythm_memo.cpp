// The memo of bar measurements by rhythm.
#include "pass1/bar_rhythm_memo.hpp"

#include <algorithm>

namespace zvk {

bool BarRhythm::sameAs(const BarRhythm& other) const {
    // Equal hashes do not prove equal rhythms, so the contents are compared too. The counts must
    // agree first, because they bound the loop and the comparison of durations below.
    if (hash != other.hash || lenbar != other.lenbar || tolBits != other.tolBits || nvoices != other.nvoices ||
        ndurs != other.ndurs)
        return false;
    for (int i = 0; i < nvoices; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (voice[k] != other.voice[k] || notes[k] != other.notes[k]) return false;
    }
    return std::equal(durs.begin(), durs.begin() + ndurs, other.durs.begin());
}

const BarMeasure* BarRhythmMemo::find(const BarRhythm& key) const {
    for (const Slot& s : sets_[setOf(key.hash)].slots) {
        // The result points into the slot itself, so a later keep in the same set may overwrite
        // what it shows.
        if (s.used && s.key.sameAs(key)) return &s.value;
    }
    return nullptr;
}

void BarRhythmMemo::keep(const BarRhythm& key, const BarMeasure& measure) {
    Set& set = sets_[setOf(key.hash)];
    // Slots of a set are filled in turn and the oldest entry is replaced; no search is made for an
    // equal key, so callers try find first.
    Slot& s = set.slots[static_cast<std::size_t>(set.next)];
    set.next = (set.next + 1) % kWays;
    s.used = true;
    s.key = key;
    s.value = measure;
}

}  // namespace zvk
