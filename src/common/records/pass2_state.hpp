// Reading state of the second pass: end flag, reader switches, pitch memory, staff lines, stem and octave state.
#pragma once

#include "common/capacities.hpp"
#include "common/table.hpp"

namespace zvk {

struct Comget {
    bool endinput = false;  // no stored line is left for the second pass
    bool fbeamon = false;   // a forced beam is open: every note read lies inside it
    bool ornrept = false;   // repeated ornaments are on
    bool stemrept = false;  // sticky stem shortening is on
};

// The note reader's state carried from note to note and block to block.
struct Comnotes {
    int idurcode = 0;  // duration code of the last note that gave one
    int levcur = 0;    // level of the last main note or chord note read
    // Last level of staff iv, line kv (1 first, 2 second), carried from block to block.
    Table2<int, 1, kMaxStaves, 1, 2, "levlast"> levlast = startLevels();
    Table<int, 1, kMaxStaves, "l2ndvox"> l2ndvox;  // 1: the staff had a second line in the previous block
    int lmainnt = 1;   // 1: the last item read is a main note or rest, 0: a chord note
    int nslpend = 0;   // slur or tie starts still waiting for the next note's level
    int lgrpshft = 0;  // a user group shift is on
    int ninstr = 0;    // instruments of the current layout

    static Table2<int, 1, kMaxStaves, 1, 2, "levlast"> startLevels() {
        Table2<int, 1, kMaxStaves, 1, 2, "levlast"> t;
        t.fill(kStartLevel);
        return t;
    }
    static constexpr int kStartLevel = 29;  // middle c
};

// Lines of music of each staff.
struct Commvl {
    Table<int, 1, kMaxStaves, "nvmx"> nvmx = Table<int, 1, kMaxStaves, "nvmx">::filled(1);
    Table2<int, 1, kMaxStaves, 1, 2, "ivmx"> ivmx;  // voice of line 1 and line 2 of each staff
    int ivx = 1;                                    // current voice
};

// The middle-line rule of the bass clef for stems and slurs.
struct Combc {
    bool bassmidup = true;
};

// Octave of the last pitch letter written in the current note group.
struct Comoct {
    int ioctave = 0;
};

inline Comget comget;
inline Comnotes comnotes;
inline Commvl commvl;
inline Combc combc;
inline Comoct comoct;

}  // namespace zvk
