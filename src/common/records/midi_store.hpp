// The MIDI records: per-staff settings, track buffers and state, macros, ties and the version text.
#pragma once

#include <cstdint>
#include <string>

#include "common/capacities.hpp"
#include "common/lazy_table.hpp"
#include "common/table.hpp"
#include "common/version.hpp"

namespace zvk {

inline constexpr int kLastTrack = kMidiTracks - 1;  // track buffers are 0..kLastTrack

struct Comver {
    std::string versionq = kVersion;
};

using MtrkbyteTable = LazyTable2<std::int16_t, 0, kLastTrack, 1, kMidiTrackBytes, "mtrkbyte">;

struct Commidi {
    bool ismidion = false;  // the input asked for MIDI
    bool isrelacc = false;  // accidentals relative to the key signature
    int midigap = 10;       // articulation gap, ticks
    int ncrdmid = 0;        // extra chord notes collected for the current note
    bool iscrdcol = false;  // the chord writer is handing over chord notes
    bool iscrdacc = false;  // a note of the current chord is printed with an accidental
    Table<bool, 1, kMaxStaves, "istwoline"> istwoline;
    Table<int, 1, kMaxStaves, "mprogstaff"> mprogstaff = decltype(mprogstaff)::filled(6);
    Table<int, 0, kLastTrack, "imidi"> imidi;  // bytes stored in each track
    MtrkbyteTable mtrkbyte;                    // the bytes of each track, 0..255 each
    Table<bool, 0, kLastTrack, "isrestmid"> isrestmid;
    Table<float, 0, kLastTrack, "trestpend"> trestpend;  // pending rest, 64ths
    int nchanmid = 0;  // note tracks; the conductor track is track nchanmid
    int nstafmid = 0;  // staves the tracks were assigned for
    Table2<int, 1, kMaxStaves, 1, 2, "ichanline"> ichanline;
    Table<int, 1, kMidiChordNotes, "mcrdpitch"> mcrdpitch;  // key numbers of the collected chord notes
    // Accidentals in force in the current bar per channel: level and semitone shift.
    Table<int, 0, kLastTrack, "naccbar"> naccbar;
    Table2<int, 0, kLastTrack, 1, kMidiLevels, "laccbar"> laccbar;
    Table2<int, 0, kLastTrack, 1, kMidiLevels, "isftbar"> isftbar;
    // Ticks a track stands before the musical time after its last event
    // (the gap after a note-off, less after a note shorter than the gap).
    Table<int, 0, kLastTrack, "mlagmid"> mlagmid;
    // The track ran full: the event that did not fit and every later one are dropped.
    Table<bool, 0, kLastTrack, "isfullmid"> isfullmid;
};

struct Commvel {
    Table<int, 1, kMaxStaves, "mvelstaff"> mvelstaff = decltype(mvelstaff)::filled(127);
    Table<int, 1, kMaxStaves, "mpanstaff"> mpanstaff = decltype(mpanstaff)::filled(64);
    Table<int, 1, kMaxStaves, "mtrnstaff"> mtrnstaff;
    Table<int, 0, kLastTrack, "mvelchan"> mvelchan;
    Table<int, 0, kLastTrack, "mpanchan"> mpanchan;
    Table<int, 0, kLastTrack, "mtrnchan"> mtrnchan;
};

struct Commmac {
    bool istempo = false;   // a tempo event was written
    bool ismacrec = false;  // a MIDI macro is being recorded
    int nsegmid = 1;        // output segments per track
    Table2<int, 0, kLastTrack, 1, kMidiSegments, "msegbeg"> msegbeg = [] {
        Table2<int, 0, kLastTrack, 1, kMidiSegments, "msegbeg"> t;
        for (int track = 0; track <= kLastTrack; ++track) t(track, 1) = 1;
        return t;
    }();
    // Last buffer position of each output segment but the last of a track.
    Table2<int, 0, kLastTrack, 1, kMidiSegments, "msegend"> msegend;
    // First and last buffer positions of each MIDI macro's recording per track.
    Table2<int, 0, kLastTrack, 1, kMidiMacros, "mmacbeg"> mmacbeg;
    Table2<int, 0, kLastTrack, 1, kMidiMacros, "mmacend"> mmacend;
    // How far each track stood before the musical time where the recording began and ended.
    Table2<int, 0, kLastTrack, 1, kMidiMacros, "mmaclagb"> mmaclagb;
    Table2<int, 0, kLastTrack, 1, kMidiMacros, "mmaclage"> mmaclage;
    int mmacid = 0;  // macro last recorded or played
    // Length of each macro in ticks (its start time while it is recorded); 0: never recorded.
    Table<int, 1, kMidiMacros, "mmaclen"> mmaclen;
    // Buffer position up to which a macro boundary has fixed each track: the tie merge leaves it alone.
    Table<int, 0, kLastTrack, "imacfix"> imacfix;
    int nmacplay = 0;  // macro plays the check of the current pass has counted
};

struct Comevent {
    int miditick = 0;   // MIDI clock, 240 ticks per quarter
    int mticklast = 0;  // time of the last conductor event
};

struct Comslm {
    Table<int, 0, kLastTrack, "ltiebeg"> ltiebeg;  // level where a tie candidate starts; 0 none
    Table<int, 0, kLastTrack, "ltieend"> ltieend;  // level where it ends, when the notes may merge
    Table<int, 0, kLastTrack, "itiepos"> itiepos;  // track length after the tie-start note-ons
    Table<bool, 0, kLastTrack, "istieon"> istieon;
    bool istiechn = false;  // the current note ends one tie and starts another
    // Accidentals carried over into the next note per channel: level and shift.
    Table<int, 0, kLastTrack, "nacctie"> nacctie;
    Table2<int, 0, kLastTrack, 1, kMidiLevels, "lacctie"> lacctie;
    Table2<int, 0, kLastTrack, 1, kMidiLevels, "isfttie"> isfttie;
    int naccmat = 0;  // carried accidentals matched by the current note and its chord notes
};

// The note encoder's scratch: the tie-start key and the matched carried accidentals.
struct Comips {
    Table<int, 0, kLastTrack, "ktiepitch"> ktiepitch;
    Table<int, 1, kMidiMatched, "laccmat"> laccmat;
    Table<int, 1, kMidiMatched, "isftmat"> isftmat;
};

struct Comdiag {
    Table<int, 0, kLastTrack, "nsep69"> nsep69;
    Table<int, 0, kLastTrack, "nsep34"> nsep34;
};

inline Comver comver;
inline constinit Commidi commidi;
inline constinit Commvel commvel;
inline constinit Commmac commmac;
inline constinit Comevent comevent;
inline constinit Comslm comslm;
inline constinit Comips comips;
inline constinit Comdiag comdiag;

}  // namespace zvk
