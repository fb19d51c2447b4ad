// Records of the first pass that the input layer and the header reader use.
#pragma once

#include "common/capacities.hpp"
#include "common/table.hpp"
#include "common/text.hpp"

namespace zvk {

// Note counts and reading state of the first pass.
struct A1ll {
    Line srclineq;     // the first pass's current input line
    int icol1 = 128;   // column of the current line (128: fetch a new line)
    int nv1 = 0;       // staves
    int mtrnread = 0;  // meter numerator for timing
    int nbarblk = 0;   // bars of the current block
};

// Reader state of the first pass.
struct C1omget {
    bool inputend1 = false;  // no stored line is left
    int nlineinp = 0;        // current line among the stored lines
    int ninclines = 0;       // lines spliced in by include files in this pass
    int lineincl = 0;        // first line of the last spliced block
    int nincllast = 0;       // lines of the last spliced block
    int itextend = 0;        // end of the stored text
    Table<int, 1, kMaxStaves, "nstafinst"> nstafinst;  // staves of each instrument
    float sysindent1 = 0.0f;  // indentation of the first system, fraction of page width
};

// Bar counting of the first pass.
struct C1omnotes {
    int ibarcnt = 0;   // bars counted so far
    int ibaroff1 = 0;  // bar-number offset
};

// Key table and instrument count.
struct Comkeys {
    int noinst = 0;
    Table<int, 1, 18, "keysig1"> keysig1;
    int ikeyini = 0;
};

struct Commus {
    int musicsize = 0;
    float wheadfac = 0.3f;
};

inline A1ll a1ll;
inline C1omget c1omget;
inline C1omnotes c1omnotes;
inline Comkeys comkeys;
inline Commus commus;

}  // namespace zvk
