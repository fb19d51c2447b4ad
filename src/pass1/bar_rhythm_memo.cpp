// The memo of bar measurements by rhythm.
#include "pass1/bar_rhythm_memo.hpp"

#include <algorithm>

namespace zvk {

bool BarRhythm::sameAs(const BarRhythm& other) const {
    if (lenbar != other.lenbar || tolBits != other.tolBits || nvoices != other.nvoices || ndurs != other.ndurs)
        return false;
    for (int i = 0; i < nvoices; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (voice[k] != other.voice[k] || notes[k] != other.notes[k]) return false;
    }
    return std::equal(durs.begin(), durs.begin() + ndurs, other.durs.begin());
}

std::uint32_t BarRhythm::hash() const {
    std::uint32_t h = static_cast<std::uint32_t>(lenbar) * 2654435761U;
    const auto mix = [&h](int value) { h = (h ^ static_cast<std::uint32_t>(value)) * 2654435761U; };
    mix(static_cast<int>(tolBits));
    mix(nvoices);
    for (int i = 0; i < nvoices; ++i) {
        mix(voice[static_cast<std::size_t>(i)]);
        mix(notes[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < ndurs; ++i) mix(durs[static_cast<std::size_t>(i)]);
    return h;
}

const BarMeasure* BarRhythmMemo::find(const BarRhythm& key) const {
    const std::uint32_t h = key.hash();
    for (const Slot& s : sets_[setOf(h)].slots) {
        if (s.used && s.hash == h && s.key.sameAs(key)) return &s.value;
    }
    return nullptr;
}

void BarRhythmMemo::keep(const BarRhythm& key, const BarMeasure& measure) {
    const std::uint32_t h = key.hash();
    Set& set = sets_[setOf(h)];
    Slot& s = set.slots[static_cast<std::size_t>(set.next)];
    set.next = (set.next + 1) % kWays;
    s.used = true;
    s.hash = h;
    s.key = key;
    s.value = measure;
}

}  // namespace zvk
