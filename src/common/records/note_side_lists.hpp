// Side lists of the per-note store: forced beams, chord notes, clef entries, dot shifts, user spaces and shifts.
#pragma once

#include <cstdint>

#include "common/capacities.hpp"
#include "common/table.hpp"

namespace zvk {

// Forced beams of each voice in the block.
struct Comfb {
    Table<int, 1, kMaxStaves, "nfbeam"> nfbeam;
    Table2<float, 1, kMaxStaves, 1, kForcedBeams, "tfbbeg"> tfbbeg;  // start, 64ths from the block start
    Table2<float, 1, kMaxStaves, 1, kForcedBeams, "tfbend"> tfbend;  // time after its last note
    // Direction letter: "u" up, "l" down, "f" flipped, "x" free.
    Table2<char, 1, kMaxStaves, 1, kForcedBeams, "fbdirq"> fbdirq = freeDirections();
    float tfbper = 0.0f;   // period of repeated forced beams
    int ifbrep = 0;        // 1 while repeated forced beams are active
    float tfbrep0 = 0.0f;  // start of the first repeated forced beam

    static Table2<char, 1, kMaxStaves, 1, kForcedBeams, "fbdirq"> freeDirections() {
        Table2<char, 1, kMaxStaves, 1, kForcedBeams, "fbdirq"> t;
        t.fill('x');
        return t;
    }
};

// Chord notes of the block, in input order.
struct Comtrill {
    int ncrdnote = 0;
    Table<std::int32_t, 1, kChordNotes, "icrdword"> icrdword;  // the chord note
    Table<std::int32_t, 1, kChordNotes, "icrdsh"> icrdsh;      // its shifts and accidental rank
    Table<std::int32_t, 1, kChordNotes, "icrdornw"> icrdornw;  // its ornaments
    int levcrdmin = 0;  // lowest level of the chord being read
    int levcrdmax = 0;  // highest level of the chord being read
    int icrdfirst = 0;  // first chord note of the chord being written
    int icrdlast = 0;   // last chord note of the chord being written
};

// Clef entries of each staff in the block, and the user dot shifts of each voice.
struct Comcc {
    Table<int, 1, kMaxStaves, "nclefch"> nclefch = Table<int, 1, kMaxStaves, "nclefch">::filled(1);
    Table2<float, 1, kMaxStaves, 1, kClefEntries, "tclefch"> tclefch;  // time of entry j, 64ths
    Table2<int, 1, kMaxStaves, 1, kClefEntries, "levmidch"> levmidch;  // middle-line level of entry j
    Table<int, 1, kMaxStaves, "ndotsh"> ndotsh;                         // dot shifts stored
    Table2<float, 1, kMaxStaves, 1, kUserShifts, "dotshv"> dotshv;      // vertical dot shift, levels
    Table2<float, 1, kMaxStaves, 1, kUserShifts, "dotshh"> dotshh;      // horizontal dot shift
};

// User spaces and shifts of the block.
struct Comudsp {
    Table<float, 1, kUserSpaces, "usrsp"> usrsp;    // user space j, points
    Table<float, 1, kUserSpaces, "tusrsp"> tusrsp;  // time of the note it precedes, 64ths
    int nusrsp = 0;
    Table2<float, 1, kMaxStaves, 1, kUserShifts, "usrsh"> usrsh;  // shift values per voice, points
    Table<int, 1, kMaxStaves, "kusrsh"> kusrsh;                   // entries of usrsh per voice
};

inline Comfb comfb;
inline Comtrill comtrill;
inline Comcc comcc;
inline Comudsp comudsp;

}  // namespace zvk
