// Setting up MIDI tracks as the run driver does and reading back the bytes the writers stored.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "common/records/midi_store.hpp"
#include "driver/midi_channels.hpp"

namespace zvk::test {

using Bytes = std::vector<int>;

// MIDI on, one track per line of nstaves staves (no second lines), the
// staves' settings copied to the channels.
inline void midiTracks(int nstaves) {
    commidi.ismidion = true;
    assignMidiChannels(nstaves);
}

// The bytes stored in track t, positions 1 to imidi(t).
inline Bytes trackBytes(int t) {
    Bytes out;
    for (int i = 1; i <= commidi.imidi(t); ++i) out.push_back(commidi.mtrkbyte(t, i));
    return out;
}

// Concatenated byte lists, one event per list.
inline Bytes events(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline Bytes asBytes(const std::string& text) {
    Bytes out;
    for (const char c : text) out.push_back(static_cast<unsigned char>(c));
    return out;
}

}  // namespace zvk::test
