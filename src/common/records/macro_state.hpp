// Macro recording and playback state, shared by both passes.
#pragma once

#include "common/capacities.hpp"
#include "common/table.hpp"
#include "common/text.hpp"

namespace zvk {

struct Commac {
    int imacro = 0;          // macro being recorded or played
    bool recmacro = false;   // a recording waits for its terminating "M"
    bool playmacro = false;  // a macro is being played
    int imacdone = 0;        // bit n set: macro n recorded in this pass
    int icolsave = 0;        // column of the line that issued the play command
    Line linesave;           // that line
    bool macended = false;   // playback has just ended
};

struct C1ommac {
    Table<int, 1, kMaxMacros, "macbegpos"> macbegpos;
    Table<int, 1, kMaxMacros, "macbegln"> macbegln;
    Table<int, 1, kMaxMacros, "macendpos"> macendpos;
    Table<int, 1, kMaxMacros, "macendln"> macendln;
    Table<int, 1, kMaxMacros, "macbegcol"> macbegcol;
    int iplayln = 0;   // next stored line of the macro to hand out
    int iplaypos = 0;  // buffer position before column 1 of the line played
};

inline constinit Commac commac;
inline constinit C1ommac c1ommac;

}  // namespace zvk
