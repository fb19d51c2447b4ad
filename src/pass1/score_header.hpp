// The score header as the first pass reads and checks it.
#pragma once

#include <string>

namespace zvk {

// The header's values, in reading order.
struct HeaderFields {
    int nstaves = 0;      // staves of the score
    int noinst = 0;       // instruments (always positive here)
    int mtrnum = 0;       // meter numerator for timing
    int mtrden = 0;       // meter denominator code
    int mtrnump = 0;      // printed numerator
    int mtrdenp = 0;      // printed denominator
    float xpickup = 0.0f; // pickup in beats
    int keysig = 0;       // sharps positive, flats negative
    int npages = 0;       // pages; 0 lets the layout choose
    int nsyst = 0;        // systems (bars per system when npages is 0)
    int musicsize = 0;    // points
    bool lclefgap = false;  // the clef line starts with "t"
};

// Checks of the page and system counts and of the music size, made on the
// header and again on an "S" command: each gives the message of the fault
// it finds, or an empty text. Tested in this order.
std::string pagesAgainstSystemsFault(int npages, int nsyst);
std::string musicSizeFault(int musicsize);
std::string pageCountFault(int npages, int nsyst);

// Reads and checks the header from the first stored line on; also sets the
// line counter, the staves of each instrument and the indentation
// (record c1omget). The next stored line is then the first of the music.
HeaderFields g1etset();

}  // namespace zvk
