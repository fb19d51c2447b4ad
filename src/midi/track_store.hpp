// The MIDI track buffers: channel numbers, the capacity rule and storing whole events.
#pragma once

#include <array>

namespace zvk {

inline constexpr int kMaxEventBytes = 12;  // the longest stored event: a four-byte delta and a time signature

// One event put together before it is stored: its delta time and its bytes.
struct MidiEvent {
    std::array<int, kMaxEventBytes> bytes{};
    int n = 0;

    void add(int byte);
    // The delta time as a variable-length quantity (ends the run when it is
    // negative or needs more than four bytes).
    void addDelta(int ticks);
};

// MIDI channel of track itrack: tracks 0 to 8 play on channels 0 to 8,
// tracks 9 to 12 on channels 10 to 13 (channel 9 is percussion).
int icmm(int itrack);

// A data byte of a channel message: the value clamped to 0..127.
int dataByte(int value);

// Whether nbytes more bytes fit track ichan. The first time they do not, the
// console gets the warning and the track is closed: from then on nothing fits.
bool chkimidi(int ichan, int nbytes);

// Appends the event to track itrack when it fits whole; false when it is dropped.
bool storeMidiEvent(int itrack, const MidiEvent& event);

}  // namespace zvk
