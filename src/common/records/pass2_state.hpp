// Reading state of the second pass: end flag, reader switches, pitch memory, staff lines, stem and octave state.
#pragma once

#include <string>

#include "common/capacities.hpp"
#include "common/growing_table.hpp"
#include "common/table.hpp"

namespace zvk {

struct Comget {
    bool endinput = false;  // no stored line is left for the second pass
    bool fbeamon = false;   // a forced beam is open: every note read lies inside it
    bool ornrept = false;   // repeated ornaments are on
    bool stemrept = false;  // sticky stem shortening is on
    bool eqpage = false;        // equal spacing of the systems on a page
    float xintstnew = -1.0f;    // interstaff factor for the pages after the next page break (-1: none)
    float xintstglob = 1.0f;    // global interstaff factor
    bool rptpend = false;       // an "R" with a closing letter was the last item read
    bool rptendblk = false;     // that "R" ended its line: its letter applies to the block's last bar line
    char rptsymq = ' ';         // the last closing letter read after "R": r, d, D, b or z
    int mvtbreak = 0;           // system number of a pending movement break (0: none)
    int mvtarg1 = 0;            // first argument of the movement macro
    float mvtindent = -1.0f;    // indentation of the new movement, fraction of the page width (-1: unchanged)
    char rptfq2 = 'E';          // bar-line letter carried over from the end of the previous block ('E': none)
};

// Texts above and below the top staff, pending until a bar writer writes them.
struct Comhead {
    int ihdlev = 0;                        // 16 while an "h" text is pending
    int ilowtxt = 0;                       // 1 while an "l" text is pending
    std::string headq = std::string(kHeadTextColumns, ' ');    // the "h" text
    std::string lowtxtq = std::string(kHeadTextColumns, ' ');  // the "l" text
    int ihdoff = 0;                        // vertical offset typed after "h"
};

// Jump beams: a beam continued after a jump is being written, or the open forced beam began with "[j".
struct Combjmp {
    int ljumpon = 0;
    int ljumpfb = 0;
    int ivjump = 0;   // voice in which the jump beam in progress began
    int ivjcont = 0;  // voice that continues it
};

// What the second pass keeps of the header for its own use and for the final assembly.
struct Pass2Header {
    int ninsthdr = 0;
    float xpickup = 0.0f;  // pickup, beats
    int npagehdr = 0;
    int nsyshdr = 0;
    bool ishdrtex = false;
    std::string outpathq = std::string(kOutPathColumns, ' ');
    int lenoutpath = 0;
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
    int lpsbreak = 0;  // 1: PostScript slurs and ties open at a line end are broken and restarted
    int lpshead = 0;   // 1: the PostScript slur header is wanted
    int lbarrst = 0;   // 1: the bar numbering restarts at the movement
    int ibarmrst = 0;  // bar of the block holding the multibar rest (0: none)
    int nbarmbr = 0;   // bars of that multibar rest
    int ipage = 1;     // current page
    Table<int, 1, kMaxPages, "nsyspg"> nsyspg;  // systems on page k
    int iclrblk = 0;

    static constexpr Table2<int, 1, kMaxStaves, 1, 2, "levlast"> startLevels() {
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

// How slurs and ties are drawn.
struct Comslur {
    bool fontslur = true;  // true: with the music font; false: PostScript (set by the first pass)
    float pscurv = 0.0f;   // default curvature step of PostScript slurs, -1.0 .. 3.0
    int ipsadjset = 0;     // 1: the PostScript slur adjustment line has been written in this pass
    int isluruse = 0;      // bit k set while slur slot k (0..11) is in use
    int islurno = 0;       // slot of the slur or tie being started or ended
};

// The write guard of the TeX body and the large-interstaff switch.
struct Comlast {
    int texout = 0;          // 1 while TeX is written (the writing pass)
    bool bigistaff = true;   // the large-interstaff form is allowed
};

// Note-head width of the second pass, points.
// Spacing units of the second pass and what it adds to the current system.
struct Comask {
    float hdwidth = 0.0f;    // note-head width, points
    int newsysbar = 0;       // 1: the bar being laid out is the first bar of a system
    float sysfixw = 0.0f;    // fixed width added to the system, points
    float syselused = 0.0f;  // elastic room taken out of the system, elastic units
    float aftrule = 0.0f;    // space after a bar line, elastic units
    float ptperel1 = 0.0f;   // points per elastic unit of the system as the first pass estimated it
};

// The resolved space amounts of the "\ask" placeholders of the whole TeX
// body, in body order (nastval of them, 0 at the start of the pass), and
// whether the literal TeX file for the preamble's end holds strings.
struct Comas3 {
    int ityp2tex = 0;
    GrowingTable<float, "astval"> astval;
    int nastval = 0;
};

// Dots of the lower voice's notes on a line moved down in two-voice staves,
// the interstaff value in force, and the bar's arpeggios.
struct Comarp {
    int idotdn2v = 0;
    float xintstf = 0.0f;  // interstaff of the page being written (10 in the large-interstaff form)
    int narpeg = 0;        // arpeggio entries of the bar being written
    // Entry n: time in the bar + half the tolerance (-1 once drawn), voice,
    // note, level and middle-line level of the note that registered it.
    Table<float, 1, kArpeggioEntries, "tarp"> tarp;
    Table<int, 1, kArpeggioEntries, "ivxarp"> ivxarp;
    Table<int, 1, kArpeggioEntries, "iparp"> iparp;
    Table<int, 1, kArpeggioEntries, "levarp"> levarp;
    Table<int, 1, kArpeggioEntries, "ncmarp"> ncmarp;
};

inline constinit Comget comget;
inline constinit Comnotes comnotes;
inline constinit Commvl commvl;
inline constinit Combc combc;
inline constinit Comoct comoct;
inline constinit Comslur comslur;
inline constinit Comlast comlast;
inline constinit Comask comask;
inline constinit Comas3 comas3;
inline constinit Comarp comarp;
inline Comhead comhead;

// Appends the next resolved space amount (entry nastval + 1).
inline void appendAstval(float amount) { comas3.astval.append(amount, comas3.nastval); }
inline constinit Combjmp combjmp;
inline Pass2Header pass2hdr;

}  // namespace zvk
