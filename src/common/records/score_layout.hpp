// The score's layout as the second pass reads it from the header: instruments, names, clefs, key, indentation.
#pragma once

#include <string>

#include "common/capacities.hpp"
#include "common/table.hpp"

namespace zvk {

struct Comtop {
    int keyhdr = 0;    // key signature of the header
    int keynow = 0;    // key signature in force, after transposition
    int keyprev = 0;   // key signature in force before the latest change
    int keyshift = 0;  // change of key signature caused by the transposition
    float sysindent = 0.0f;  // indentation of the current system, fraction of the page width
    float pagewid = 0.0f;    // page width, points (from the hand-over)
    float pageht = 0.0f;     // page height, points (from the hand-over)
    // Instrument names: at least 79 columns each, blank-padded.
    Table<std::string, 1, kMaxStaves, "instnamq"> instnamq =
        Table<std::string, 1, kMaxStaves, "instnamq">::filled(std::string(kNameColumns, ' '));
    Table<int, 1, kMaxStaves, "lennam"> lennam;  // name lengths without trailing blanks
};

struct Comclefq {
    Table<char, 1, kMaxStaves, "clefsymq"> clefsymq = Table<char, 1, kMaxStaves, "clefsymq">::filled(' ');
};

// Instruments of the header and of the layout in use.
struct Comnvi {
    Table<int, 1, kMaxStaves, "nstinst"> nstinst;    // staves of header instrument i
    Table<int, 1, kMaxStaves, "nstcur"> nstcur;      // staves of instrument i of the layout in use
    Table<int, 1, kMaxStaves, "instorig"> instorig;  // header instrument of instrument i
    bool mvtnames = false;  // write the instruments' names at this movement
};

inline Comtop comtop;
inline constinit Comclefq comclefq;
inline constinit Comnvi comnvi;

}  // namespace zvk
