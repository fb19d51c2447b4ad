// The MIDI note encoder: key numbers, note-on and note-off timing, chords, rests, fillers and ties.
#include "midi/note_events.hpp"

#include <string_view>

#include "common/capacities.hpp"
#include "common/format.hpp"
#include "common/records/midi_store.hpp"
#include "common/table.hpp"
#include "midi/tie_merge.hpp"
#include "midi/track_store.hpp"

namespace zvk {

namespace {

constexpr int kNoteOn = 0x90;
constexpr int kNoteOff = 0x80;

const Table<int, 1, 7, "ias"> ias{-1, 1, 0, 0, -2, 2, 0};

// Steps in the order in which sharps and flats enter a key signature
// (1 c, 2 d ... 6 a, 0 b).
constexpr std::string_view kSharpOrder = "4152630";
constexpr std::string_view kFlatOrder = "0362514";

int floorMod7(int value) { return ((value % 7) + 7) % 7; }

// Position (from 1) of the step's digit in an order of accidentals.
int orderPosition(std::string_view order, int step) {
    return static_cast<int>(order.find(static_cast<char>('0' + step))) + 1;
}

// The natural key moved by the key signature's alteration of its step.
int signatureKey(int levpitch, int isigkey) {
    const int key = naturalKey(levpitch);
    const int step = floorMod7(levpitch);
    if (isigkey > 0 && isigkey >= orderPosition(kSharpOrder, step)) return key + 1;
    if (-isigkey >= orderPosition(kFlatOrder, step)) return key - 1;
    return key;
}

// Key number of a main note or chord note on channel ichan: the accidental
// written, else one in force in the bar, else one carried into this note
// (which is then matched), else the key signature.
int midiKey(int ichan, int levpitch, int iacccode, int isigkey) {
    bool matched = true;
    int shift = 0;
    if (iacccode > 0) {
        shift = iashft(iacccode);
    } else {
        matched = false;
        for (int s = 1; s <= commidi.naccbar(ichan) && !matched; ++s) {
            if (commidi.laccbar(ichan, s) == levpitch) {
                shift = commidi.isftbar(ichan, s);
                matched = true;
            }
        }
        for (int s = 1; s <= comslm.nacctie(ichan) && !matched; ++s) {
            if (comslm.lacctie(ichan, s) == levpitch) {
                shift = comslm.isfttie(ichan, s);
                matched = true;
                ++comslm.naccmat;
                comips.laccmat(comslm.naccmat) = levpitch;
                comips.isftmat(comslm.naccmat) = shift;
            }
        }
    }
    int key = signatureKey(levpitch, isigkey);
    if (matched) key = (commidi.isrelacc ? key : naturalKey(levpitch)) + shift;
    return dataByte(key + commvel.mtrnchan(ichan));
}

// The accidental of a note stands for the rest of the bar on its level.
void recordBarAccidental(int ichan, int levpitch, int iacccode) {
    int& count = commidi.naccbar(ichan);
    for (int s = 1; s <= count; ++s) {
        if (commidi.laccbar(ichan, s) != levpitch) continue;
        for (int m = s; m < count; ++m) {
            commidi.laccbar(ichan, m) = commidi.laccbar(ichan, m + 1);
            commidi.isftbar(ichan, m) = commidi.isftbar(ichan, m + 1);
        }
        --count;
        break;
    }
    ++count;
    commidi.laccbar(ichan, count) = levpitch;
    commidi.isftbar(ichan, count) = iashft(iacccode);
}

void storeChannelEvent(int ichan, int delta, int status, int key, int velocity) {
    MidiEvent event;
    event.addDelta(delta);
    event.add(status + icmm(ichan));
    event.add(dataByte(key));
    event.add(dataByte(velocity));
    storeMidiEvent(ichan, event);
}

// Ticks of a main note or filler with the septuplet correction: of each
// seven notes of 69 ticks the last three are one tick shorter, of each seven
// of 34 ticks the last two one tick longer.
int correctedTicks(int ichan, float tdur64) {
    const int ticks = midiTicks(tdur64);
    if (ticks == 69) {
        ++comdiag.nsep69(ichan);
        if ((comdiag.nsep69(ichan) + 6) % 7 > 3) return ticks - 1;
    } else if (ticks == 34) {
        ++comdiag.nsep34(ichan);
        if ((comdiag.nsep34(ichan) + 6) % 7 > 4) return ticks + 1;
    }
    return ticks;
}

void collectChordNote(int ichan, int levpitch, int iacccode, int isigkey) {
    const int key = midiKey(ichan, levpitch, iacccode, isigkey);
    commidi.mcrdpitch(commidi.ncrdmid) = key;
    if (comslm.ltiebeg(ichan) == levpitch && !comslm.istieon(ichan)) comips.ktiepitch(ichan) = key;
    if (iacccode > 0) recordBarAccidental(ichan, levpitch, iacccode);
}

void addRest(int ichan, float tdur64) {
    comslm.nacctie(ichan) = 0;
    commidi.trestpend(ichan) += tdur64;
    commidi.isrestmid(ichan) = true;
}

// A note-off that brings the track up to the time after tdur64 64ths: an
// empty note track ends up one gap before it, as after a note-off.
void addFiller(int ichan, int levpitch, float tdur64) {
    const int ticks = correctedTicks(ichan, tdur64);
    int delta = ticks;
    if (ichan != commidi.nchanmid && commidi.imidi(ichan) == 0) {
        delta = ticks - commidi.midigap;
        if (delta < 0) delta = 0;
        commidi.mlagmid(ichan) = ticks - delta;
    }
    storeChannelEvent(ichan, delta, kNoteOff, naturalKey(levpitch), 0);
}

void addNote(int ichan, int levpitch, int iacccode, int isigkey, float tdur64) {
    int delta = commidi.mlagmid(ichan);
    if (commidi.isrestmid(ichan)) {
        delta += midiTicks(commidi.trestpend(ichan));
        commidi.trestpend(ichan) = 0.0f;
        commidi.isrestmid(ichan) = false;
    }
    const int key = midiKey(ichan, levpitch, iacccode, isigkey);
    if (comslm.ltiebeg(ichan) == levpitch && !comslm.istieon(ichan)) comips.ktiepitch(ichan) = key;
    const int velocity = commvel.mvelchan(ichan);
    storeChannelEvent(ichan, delta, kNoteOn, key, velocity);
    if (iacccode > 0) recordBarAccidental(ichan, levpitch, iacccode);
    for (int i = 1; i <= commidi.ncrdmid; ++i) storeChannelEvent(ichan, 0, kNoteOn, commidi.mcrdpitch(i), velocity);
    if (comslm.ltiebeg(ichan) > 0 && !comslm.istieon(ichan)) comslm.itiepos(ichan) = commidi.imidi(ichan);

    // The note-off stands a gap before the written end; a note shorter than
    // the gap ends at once, and the track remembers how far it stands back.
    const int ticks = correctedTicks(ichan, tdur64);
    int offDelta = ticks - commidi.midigap;
    if (offDelta < 0) offDelta = 0;
    commidi.mlagmid(ichan) = ticks - offDelta;
    storeChannelEvent(ichan, offDelta, kNoteOff, key, 0);
    for (int i = 1; i <= commidi.ncrdmid; ++i) storeChannelEvent(ichan, 0, kNoteOff, commidi.mcrdpitch(i), 0);

    comslm.nacctie(ichan) = comslm.naccmat;
    for (int s = 1; s <= comslm.naccmat; ++s) {
        comslm.lacctie(ichan, s) = comips.laccmat(s);
        comslm.isfttie(ichan, s) = comips.isftmat(s);
    }
    comslm.naccmat = 0;

    if (comslm.istieon(ichan)) {
        if (comslm.ltieend(ichan) == comslm.ltiebeg(ichan) && iacccode == 0) mergeTie(ichan);
        comslm.istieon(ichan) = false;
        comslm.ltieend(ichan) = 0;
        if (!comslm.istiechn) comslm.ltiebeg(ichan) = 0;
    }
    if (comslm.ltiebeg(ichan) > 0) comslm.istieon(ichan) = true;
    commidi.ncrdmid = 0;
}

}  // namespace

int iashft(int iacccode) { return Table<int, 1, 7, "ias">::holds(iacccode) ? ias(iacccode) : 0; }

int midiTicks(float d64) { return nearestInt(15.0f * d64, "a MIDI duration"); }

int naturalKey(int levpitch) {
    return truncInt(12.0f * static_cast<float>(levpitch) / 7.0f + 11.0f, "a MIDI key number");
}

void addmidi(int ichan, int levpitch, int iacccode, int isigkey, float tdur64, bool isrest, bool issync) {
    if (commidi.iscrdcol) {
        collectChordNote(ichan, levpitch, iacccode, isigkey);
    } else if (isrest) {
        addRest(ichan, tdur64);
    } else if (issync) {
        addFiller(ichan, levpitch, tdur64);
    } else {
        addNote(ichan, levpitch, iacccode, isigkey, tdur64);
    }
}

}  // namespace zvk
