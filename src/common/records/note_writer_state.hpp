// What the single-note writer leaves for the final assembly: whether a dotted short-note macro was written.
#pragma once

namespace zvk {

struct Compoi {
    // 1 once a dotted note macro of the sixteenth or thirty-second family
    // ("\cc" or "\ccc", a stem letter and a dot text) was written; the final
    // assembly then inputs "musixpoi". Set to 0 at the start of pass 2.
    int ipoiused = 0;
};

inline Compoi compoi;

}  // namespace zvk
