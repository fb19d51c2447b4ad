// Tempo, time-signature and key-signature events on the conductor track.
#include "midi/conductor_events.hpp"

#include <algorithm>

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/midi_store.hpp"
#include "common/stop.hpp"
#include "midi/track_store.hpp"
#include "reader/note_primitives.hpp"

namespace zvk {

namespace {

constexpr int kMetaEvent = 0xFF;
constexpr int kMaxTempoMicros = 0xFFFFFF;  // three bytes

// The binary logarithm of the beats per whole note that a denominator
// stands for: -1 for the breve.
int denominatorPower(int den) {
    switch (den) {
        case 9:
            return -1;
        case 0:
            return 0;
        case 1:
            return 4;
        case 3:
            return 5;
        case 6:
            return 6;
        default:
            return den >= 1 ? log2(den) : 0;
    }
}

// A slow tempo overflows the three data bytes: 3 would need 20000000 microseconds per quarter
// note, so the clamp holds it at 16777215. At 96 the value is 625000, sent high byte first as 9,
// 137, 104.
void addTempo(MidiEvent& event, int tempo) {
    if (tempo < 1) tempo = 1;
    const int micros =
        std::clamp(nearestInt(60000000.0f / static_cast<float>(tempo), "a MIDI tempo"), 1, kMaxTempoMicros);
    event.add(0x51);
    event.add(3);
    event.add(micros >> 16);
    event.add(micros >> 8);
    event.add(micros);
}

void addTimeSignature(MidiEvent& event, int num, int den) {
    int power = denominatorPower(den);
    // The file format stores the denominator as a power of two that cannot be negative, so 3
    // breves go out as 6 whole notes.
    if (power < 0) {
        num *= 2;
        power = 0;
    }
    event.add(0x58);
    event.add(4);
    event.add(std::clamp(num, 0, 255));
    event.add(power);
    event.add(24);  // MIDI clocks per metronome click
    event.add(8);   // 32nd notes per quarter note
}

void addKeySignature(MidiEvent& event, int sharps) {
    event.add(0x59);
    event.add(2);
    // Flats become a two's complement byte: -3 gives 253.
    event.add(((sharps % 256) + 256) % 256);
    event.add(0);  // major
}

}  // namespace

void midievent(char evkindq, int ievval1, int ievval2) {
    if (evkindq != 't' && evkindq != 'm' && evkindq != 'k') {
        consoleLine("Program flameout in midievent");
        stop1();
    }
    MidiEvent event;
    event.addDelta(comevent.miditick - comevent.mticklast);
    event.add(kMetaEvent);
    if (evkindq == 't') {
        addTempo(event, ievval1);
    } else if (evkindq == 'm') {
        addTimeSignature(event, ievval1, ievval2);
    } else {
        addKeySignature(event, ievval1);
    }
    storeMidiEvent(commidi.nchanmid, event);
    // Deltas count from the previous conductor event, so a second event at the same tick gets
    // delta 0.
    comevent.mticklast = comevent.miditick;
}

int midiBarNumerator(int lenbar, int metden) {
    const int power = denominatorPower(metden);
    // A breve is 128 64ths; the doubling is left to addTimeSignature, which would otherwise be
    // applied twice.
    if (power < 0) return lenbar / 128;
    // Multiplying first keeps the integer division exact: 24 64ths over 8 give 24 * 8 / 64 = 3.
    return lenbar * (1 << power) / 64;
}

int midiPickupDenominator(int doublings, int metden) {
    const int power = denominatorPower(metden) + doublings;
    if (power < 0) return 9;
    // A plain 1 would be read back as the code for a sixteenth, so the whole note needs its own
    // code 0.
    if (power == 0) return 0;
    // Code 4 with one doubling gives 8; the cap at 30 keeps the shift within int.
    return 1 << std::min(power, 30);
}

}  // namespace zvk
