// The MIDI records: per-staff settings, track state and the version text.
#pragma once

#include <string>

#include "common/capacities.hpp"
#include "common/table.hpp"
#include "common/version.hpp"

namespace zvk {

struct Comver {
    std::string versionq = kVersion;
};

struct Commidi {
    bool ismidion = false;  // the input asked for MIDI
    bool isrelacc = false;  // accidentals relative to the key signature
    int midigap = 10;       // articulation gap, ticks
    int ncrdmid = 0;
    bool iscrdcol = false;
    Table<bool, 1, kMaxStaves, "istwoline"> istwoline;
    Table<int, 1, kMaxStaves, "mprogstaff"> mprogstaff = decltype(mprogstaff)::filled(6);
    Table<int, 0, kMidiTracks - 1, "imidi"> imidi;
    Table<bool, 0, kMidiTracks - 1, "isrestmid"> isrestmid;
    Table<float, 0, kMidiTracks - 1, "trestpend"> trestpend;
    int nchanmid = 0;  // note tracks; the conductor track is track nchanmid
    Table2<int, 1, kMaxStaves, 1, 2, "ichanline"> ichanline;
    Table<int, 0, kMidiTracks - 1, "naccbar"> naccbar;  // accidentals in force in the bar, per channel
};

struct Commvel {
    Table<int, 1, kMaxStaves, "mvelstaff"> mvelstaff = decltype(mvelstaff)::filled(127);
    Table<int, 1, kMaxStaves, "mpanstaff"> mpanstaff = decltype(mpanstaff)::filled(64);
    Table<int, 1, kMaxStaves, "mtrnstaff"> mtrnstaff;
    Table<int, 0, kMidiTracks - 1, "mvelchan"> mvelchan;
    Table<int, 0, kMidiTracks - 1, "mpanchan"> mpanchan;
    Table<int, 0, kMidiTracks - 1, "mtrnchan"> mtrnchan;
};

struct Commmac {
    bool istempo = false;   // a tempo event was written
    bool ismacrec = false;  // a MIDI macro is being recorded
    int nsegmid = 1;        // output segments per track
    Table2<int, 0, kMidiTracks - 1, 1, kMidiSegments, "msegbeg"> msegbeg = [] {
        Table2<int, 0, kMidiTracks - 1, 1, kMidiSegments, "msegbeg"> t;
        for (int track = 0; track < kMidiTracks; ++track) t(track, 1) = 1;
        return t;
    }();
    // Last buffer position of each output segment but the last of a track.
    Table2<int, 0, kMidiTracks - 1, 1, kMidiSegments, "msegend"> msegend;
    // First and last buffer positions of each MIDI macro's recording per track.
    Table2<int, 0, kMidiTracks - 1, 1, kMidiMacros, "mmacbeg"> mmacbeg;
    Table2<int, 0, kMidiTracks - 1, 1, kMidiMacros, "mmacend"> mmacend;
    int mmacid = 0;  // macro last recorded or played
    // Length of each macro in ticks (its start time while it is recorded); 0: never recorded.
    Table<int, 1, kMidiMacros, "mmaclen"> mmaclen;
};

struct Comevent {
    int miditick = 0;   // MIDI clock, 240 ticks per quarter
    int mticklast = 0;  // time of the last conductor event
};

struct Comslm {
    Table<int, 0, kMidiTracks - 1, "ltiebeg"> ltiebeg;
    Table<int, 0, kMidiTracks - 1, "ltieend"> ltieend;
    Table<bool, 0, kMidiTracks - 1, "istieon"> istieon;
    Table<int, 0, kMidiTracks - 1, "nacctie"> nacctie;
    int naccmat = 0;
};

struct Comdiag {
    Table<int, 0, kMidiTracks - 1, "nsep69"> nsep69;
    Table<int, 0, kMidiTracks - 1, "nsep34"> nsep34;
};

inline Comver comver;
inline Commidi commidi;
inline Commvel commvel;
inline Commmac commmac;
inline Comevent comevent;
inline Comslm comslm;
inline Comdiag comdiag;

}  // namespace zvk
