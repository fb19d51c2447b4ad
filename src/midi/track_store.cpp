// Storing events in the MIDI track buffers, whole or not at all.
#include "midi/track_store.hpp"

#include <algorithm>
#include <string>

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/midi_store.hpp"
#include "common/table.hpp"
#include "midi/variable_length.hpp"

namespace zvk {

void MidiEvent::add(int byte) {
    if (n >= kMaxEventBytes) tableOverflow("MIDI event", n + 1, 1, kMaxEventBytes);
    bytes[static_cast<std::size_t>(n++)] = byte & 0xFF;
}

void MidiEvent::addDelta(int ticks) {
    int nbytes = 0;
    const std::uint32_t coded = isetvarlen(ticks, nbytes);
    // The packed word keeps the last byte of the quantity lowest, so the loop runs from byte
    // nbytes down to 1: 200 ticks are coded as 0x8148 and added as 0x81, then 0x48.
    for (int k = nbytes; k >= 1; --k) add(static_cast<int>((coded >> (8 * (k - 1))) & 0xFFu));
}

int icmm(int itrack) { return itrack <= 8 ? itrack : itrack + 1; }

int dataByte(int value) { return std::clamp(value, 0, 127); }

bool chkimidi(int ichan, int nbytes) {
    // A closed track refuses even an event that would still fit, and the warning is not repeated.
    if (commidi.isfullmid(ichan)) return false;
    if (commidi.imidi(ichan) + nbytes <= kMidiTrackBytes) return true;
    commidi.isfullmid(ichan) = true;
    consoleWrite("\n");
    consoleLine("Midi file is too long! It will be corrupted or worse");
    std::string counts = "imidi:  ";
    for (int t = 0; t <= 3; ++t) counts += fmtInt(commidi.imidi(t), 8);
    consoleLine(counts);
    return false;
}

bool storeMidiEvent(int itrack, const MidiEvent& event) {
    // The room for the whole event is checked before its first byte is written, so a track never
    // ends inside an event.
    if (!chkimidi(itrack, event.n)) return false;
    for (int k = 0; k < event.n; ++k) {
        // imidi is the position of the last byte stored, hence the increment before the write;
        // mergeTie relies on this when it sets imidi back to cut off a tail.
        commidi.mtrkbyte(itrack, ++commidi.imidi(itrack)) =
            static_cast<std::int16_t>(event.bytes[static_cast<std::size_t>(k)]);
    }
    return true;
}

}  // namespace zvk
