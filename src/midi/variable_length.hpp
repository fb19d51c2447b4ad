// MIDI variable-length quantities: the coding of every delta time in a track.
#pragma once

#include <cstdint>

#include "common/records/midi_store.hpp"

namespace zvk {

inline constexpr int kMaxVarlen = (1 << 28) - 1;  // the largest value four bytes hold

// The coding of ivalue (0 to 2^28 - 1) packed into one word, the last byte of
// the quantity in the lowest eight bits, every byte above it with its top bit
// set; nbytes is its length (1 to 4). A caller that stores it writes byte
// nbytes of the word first and byte 1 last. Any other value ends the run.
std::uint32_t isetvarlen(int ivalue, int& nbytes);

// The value of the quantity that begins at position ipos + 1 of track itrack,
// and its length in bytes.
int igetvarlen(const MtrkbyteTable& mtrkbyte, int itrack, int ipos, int& nbytes);

}  // namespace zvk
