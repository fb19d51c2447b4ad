// The MIDI command reader: settings, tempo, pauses and macros of an "I" string.
#include "midi/midi_commands.hpp"

#include <string>
#include <string_view>

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/midi_store.hpp"
#include "common/stop.hpp"
#include "common/table.hpp"
#include "driver/line_buffer.hpp"
#include "driver/number_readers.hpp"
#include "driver/report.hpp"
#include "midi/midi_events.hpp"
#include "midi/track_store.hpp"

namespace zvk {

namespace {

// Two-letter instrument names; the position of a name divided by 3 is its entry.
constexpr std::string_view kInstrumentNames =
    "XXpiXrhXhaXmaXorXguXabXvlXvaXvcXcbXtrXtbXtuXfrXsoXalXteXbsXobXbaXclXflXreXctXvo";
constexpr int kInstrumentEntries = 26;

// General MIDI program (counted from 1) of each entry of the name table.
const Table<int, 1, kInstrumentEntries, "midinum"> midinum{1,  5,  7,  13, 20, 25, 33, 41, 42, 43, 44, 57, 58,
                                                           59, 61, 65, 66, 67, 68, 69, 71, 72, 74, 75, 8,  55};

constexpr int kMidiValueMax = 128;        // settings are typed 1 to 128
constexpr int kTempoMin = 4;              // the slowest tempo whose microseconds fit in three bytes
constexpr int kPauseSixteenthsMax = 255;  // a time signature's numerator is one byte
constexpr int kTransposeMax = 120;        // semitones beyond which no MIDI key can sound
constexpr int kDefaultTempo = 96;
constexpr int kFillerLevel = 30;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLeadDigit(char c) { return c >= '1' && c <= '9'; }

// Entry of a two-letter instrument name, 0 when it is not in the table.
int instrumentEntry(char first, char second) {
    const char name[2] = {first, second};
    for (int entry = 1; entry <= kInstrumentEntries; ++entry) {
        if (kInstrumentNames.substr(static_cast<std::size_t>(3 * entry - 1), 2) == std::string_view(name, 2)) {
            return entry;
        }
    }
    return 0;
}

// Reading state of one command string.
struct MidiReader {
    Line& line;
    int& icolumn;
    int ibarerr;
    bool storing;  // events are made (store mode with MIDI on)
    char c = ' ';  // the character being looked at

    // The next character; the end of the input reads as the blank that ends the string.
    void next() {
        if (!getchar(line, icolumn, c)) c = ' ';
    }

    [[noreturn]] void fail(int column, std::string_view text) {
        errmsg(line, column, ibarerr, text);
        stop1();
    }

    // The number that starts with the current character; afterwards the
    // current character is the one that ended it.
    float number() {
        float value = 0.0f;
        readnum(line, icolumn, c, value);
        return value;
    }

    // The number taken to the nearest integer.
    int integer(const char* what) { return nearestInt(number(), what); }
};

// One value of "v" or "b": 1 to 128, stored less 1; a ":" after it is consumed.
void settingValue(MidiReader& r, int& target, std::string_view expected, std::string_view outOfRange) {
    if (!isLeadDigit(r.c)) r.fail(r.icolumn, expected);
    const int value = r.integer("a MIDI setting");
    if (value < 1 || value > kMidiValueMax) r.fail(r.icolumn - 1, outOfRange);
    target = value - 1;
    if (r.c == ':') r.next();
}

// One value of "i": a program number 1 to 128 (a ":" after it consumed) or a two-letter name.
void programValue(MidiReader& r, int staff) {
    if (isLeadDigit(r.c)) {
        const int value = r.integer("a MIDI instrument number");
        if (value < 1 || value > kMidiValueMax) r.fail(r.icolumn - 1, "Midi instrument number must be in range 1-128!");
        commidi.mprogstaff(staff) = value - 1;
        if (r.c == ':') r.next();
        return;
    }
    if (r.c < 'a') r.fail(r.icolumn, "Expected a midi instrument number here!");
    const char first = r.c;
    r.next();
    const int entry = instrumentEntry(first, r.c);
    if (entry == 0) r.fail(r.icolumn, "Unrecognized 2-letter midi instrument name!");
    commidi.mprogstaff(staff) = midinum(entry) - 1;
    r.next();
}

// One value of "T": a sign and a number of semitones, a multiple of 12.
void transposeValue(MidiReader& r, int staff) {
    if (r.c != '+' && r.c != '-') r.fail(r.icolumn, "Expected \"+\" or \"-\" for midi transposition here!");
    const bool down = r.c == '-';
    r.next();
    if (!isDigit(r.c)) r.fail(r.icolumn, "Expected a number here!");
    const int value = r.integer("a MIDI transposition");
    if (value % 12 != 0) r.fail(r.icolumn - 1, "Midi transposition limited to multiples of 12!");
    if (value > kTransposeMax) r.fail(r.icolumn - 1, "Midi transposition cannot exceed 120 semitones!");
    commvel.mtrnstaff(staff) = down ? -value : value;
}

void tempoCommand(MidiReader& r) {
    r.next();
    if (!isDigit(r.c)) r.fail(r.icolumn, "Expected an integer here for the midi tempo!");
    const int tempo = r.integer("a MIDI tempo");
    if (tempo < kTempoMin) r.fail(r.icolumn - 1, "Midi tempo must be at least 4!");
    if (!r.storing) return;
    midievent('t', tempo, 0);
    commmac.istempo = true;
}

void pauseCommand(MidiReader& r, int lenbarcur, int meterden) {
    r.next();
    if (!isDigit(r.c) && r.c != '.') r.fail(r.icolumn, "Expected a number here for the pause!");
    const float quarters = r.number();
    const float sixteenthsTyped = 4.0f * quarters;
    if (sixteenthsTyped >= static_cast<float>(kPauseSixteenthsMax) + 0.5f) {
        r.fail(r.icolumn - 1, "Midi pause cannot exceed 63.75 quarter notes!");
    }
    const int sixteenths = nearestInt(sixteenthsTyped, "a MIDI pause");
    if (!r.storing) return;
    midievent('m', sixteenths, 16);
    for (int t = 0; t < commidi.nchanmid; ++t) {
        addmidi(t, 0, 0, 0, static_cast<float>(4 * sixteenths), true, false);
    }
    comevent.miditick += nearestInt(240.0f * quarters, "a MIDI pause");
    midievent('m', midiBarNumerator(lenbarcur, meterden), meterden);
}

// Brings track t up to the MIDI clock before a macro boundary: the conductor
// track by a filler for the time since its last event (then, unless
// keepLast, its last-event time is the clock), a note channel by a filler
// for its pending rest.
void flushTrack(int t, bool keepLast) {
    if (t == commidi.nchanmid) {
        if (comevent.mticklast < comevent.miditick) {
            addmidi(t, kFillerLevel, 0, 0, static_cast<float>(comevent.miditick - comevent.mticklast) / 15.0f, false,
                    true);
            if (!keepLast) comevent.mticklast = comevent.miditick;
        }
        return;
    }
    if (commidi.isrestmid(t)) {
        addmidi(t, kFillerLevel, 0, 0, commidi.trestpend(t), false, true);
        commidi.trestpend(t) = 0.0f;
        commidi.isrestmid(t) = false;
    }
}

// A macro boundary fixes the bytes of the track so far: a later tie merge
// must not move them.
void fixBoundary(int t) { commmac.imacfix(t) = commidi.imidi(t); }

void startRecording(int n) {
    commmac.mmacid = n;
    commmac.mmaclen(n) = comevent.miditick;
    for (int t = 0; t <= commidi.nchanmid; ++t) flushTrack(t, false);
    for (int t = 0; t <= commidi.nchanmid; ++t) {
        commmac.mmacbeg(t, n) = commidi.imidi(t) + 1;
        commmac.mmaclagb(t, n) = commidi.mlagmid(t);
        fixBoundary(t);
    }
}

void endRecording() {
    const int n = commmac.mmacid;
    commmac.mmaclen(n) = comevent.miditick - commmac.mmaclen(n);
    for (int t = 0; t <= commidi.nchanmid; ++t) flushTrack(t, false);
    for (int t = 0; t <= commidi.nchanmid; ++t) {
        commmac.mmacend(t, n) = commidi.imidi(t);
        commmac.mmaclage(t, n) = commidi.mlagmid(t);
        fixBoundary(t);
    }
}

// A note-off that moves track t on by ticks, at the filler's key.
void storeWait(int t, int ticks) {
    MidiEvent event;
    event.addDelta(ticks);
    event.add(0x80 + icmm(t));
    event.add(naturalKey(kFillerLevel));
    event.add(0);
    storeMidiEvent(t, event);
}

void playMacro(int n) {
    if (commmac.nsegmid + 2 > kMidiSegments) {
        printl("Too many MidiMacro plays: the segment table of a MIDI track holds " +
               std::to_string((kMidiSegments - 1) / 2));
        stop1();
    }
    commmac.mmacid = n;
    const int s = commmac.nsegmid;
    for (int t = 0; t <= commidi.nchanmid; ++t) {
        flushTrack(t, true);
        // The replay starts as far before its musical time as the recording
        // did: a track that stands further back is moved on first.
        const int early = commidi.mlagmid(t) - commmac.mmaclagb(t, n);
        if (t < commidi.nchanmid && early > 0) {
            storeWait(t, early);
            commidi.mlagmid(t) -= early;
        }
        commmac.msegend(t, s) = commidi.imidi(t);
        commmac.msegbeg(t, s + 1) = commmac.mmacbeg(t, n);
        commmac.msegend(t, s + 1) = commmac.mmacend(t, n);
        commmac.msegbeg(t, s + 2) = commidi.imidi(t) + 1;
        // The replayed bytes end as far before their musical end as the
        // recording did: later note-ons make up the difference.
        commidi.mlagmid(t) += commmac.mmaclage(t, n) - commmac.mmaclagb(t, n);
        fixBoundary(t);
    }
    commmac.nsegmid += 2;
    comevent.miditick += commmac.mmaclen(n);
    comevent.mticklast = comevent.miditick;
}

// The number of a macro after "MR" or "MP": 1 to 20.
int macroNumber(MidiReader& r) {
    r.next();
    if (!isDigit(r.c)) r.fail(r.icolumn, "Expected MidiMacro ID number here!");
    const int n = r.integer("a MidiMacro ID");
    if (n > kMidiMacros) r.fail(r.icolumn - 1, "MidiMacro ID cannot exceed 20!");
    if (n < 1) r.fail(r.icolumn - 1, "MidiMacro ID must be at least 1!");
    return n;
}

void macroCommand(MidiReader& r) {
    r.next();
    if (r.c == 'R') {
        if (commmac.ismacrec) r.fail(r.icolumn, "You tried to record a MidiMacro while already recording!");
        const int n = macroNumber(r);
        commmac.ismacrec = true;
        if (r.storing) startRecording(n);
        return;
    }
    if (r.c == 'P') {
        if (commmac.ismacrec) r.fail(r.icolumn, "You tried to play a MidiMacro before ending recording!");
        const int n = macroNumber(r);
        if (!r.storing) {
            // Each play takes two more output segments of every track.
            if (++commmac.nmacplay > kMidiMacroPlays) r.fail(r.icolumn - 1, "MidiMacro cannot be played more than 29 times!");
            return;
        }
        if (commmac.mmaclen(n) == 0) r.fail(r.icolumn - 1, "Cannot play a MIDI macro before recording it!");
        playMacro(n);
        return;
    }
    if (isDigit(r.c)) r.fail(r.icolumn, "Illegal character in MidiMacro sub-command!");
    if (!commmac.ismacrec) r.fail(r.icolumn - 1, "You tried to end a MidiMacro before starting one!");
    commmac.ismacrec = false;
    if (r.storing) endRecording();
}

}  // namespace

void getmidi(int nstafcnt, Line& srclineq, int& icolumn, int ibarsofar, int ibaroffs, int nbarsdone, int lenbarcur,
             int meterden, bool ischkonly) {
    MidiReader r{srclineq, icolumn, ibarsofar + nbarsdone - ibaroffs + 1, !ischkonly && commidi.ismidion};
    r.next();
    while (r.c != ' ') {
        switch (r.c) {
            case 't':
                tempoCommand(r);
                break;
            case 'p':
                pauseCommand(r, lenbarcur, meterden);
                break;
            case 'i':
                r.next();
                for (int staff = 1; staff <= nstafcnt; ++staff) programValue(r, staff);
                break;
            case 'v':
                r.next();
                for (int staff = 1; staff <= nstafcnt; ++staff) {
                    settingValue(r, commvel.mvelstaff(staff), "Expected a midi velocity number here!",
                                 "Midi velocity must be in range 1-128!");
                }
                break;
            case 'b':
                r.next();
                for (int staff = 1; staff <= nstafcnt; ++staff) {
                    settingValue(r, commvel.mpanstaff(staff), "Expected a balance number here!",
                                 "Midi balance must be in range 1-128!");
                }
                break;
            case 'T':
                r.next();
                for (int staff = 1; staff <= nstafcnt; ++staff) transposeValue(r, staff);
                break;
            case 'g':
                r.next();
                if (!isDigit(r.c)) r.fail(r.icolumn, "Expected an integer here for the midi gap!");
                commidi.midigap = r.integer("a MIDI gap");
                break;
            case 'M':
                macroCommand(r);
                break;
            default:
                r.fail(r.icolumn, "Illegal character in MIDI input data!");
        }
    }
    if (r.storing && !commmac.istempo) {
        midievent('t', kDefaultTempo, 0);
        commmac.istempo = true;
    }
}

void resetMidiMacroRecording() {
    commmac.ismacrec = false;
    commmac.nmacplay = 0;
}

}  // namespace zvk
