// Records whose start values are the program's built-in tuning constants
// and the start values of settings that input commands change.
#pragma once

#include <cstdint>
#include <string>

#include "common/capacities.hpp"
#include "common/table.hpp"

namespace zvk {

// Vertical page layout constants of the first pass.
struct Cblock {
    float gluetop = 0.5f;
    float gluebot = 0.25f;
    float gluinst = 0.4f;
    float glutitle = 0.4f;
    float glucomp = 0.2f;
    float htinst = 12.0f;
    float httitle = 21.0f;
    float htcomp = 12.0f;
    float sysgap = 4.0f;
    float sysgapt = 1.6f;
    float hthdr = 5.0f;
    float htfigs = 5.7f;
    float stafslope = 1.071f;
    float stafbase = 2.714f;
    int ititdef = 16;
};

// Page size and the first pass's page and line-break plan.
struct Compage {
    float pagewid1 = 524.0f;  // points
    float pageht1 = 740.0f;   // points
    int npages = 0;
    int nsyst = 0;
    // Forced line breaks k: first bar, system started, staves less one from
    // there on; entry 0 is the piece's start.
    int nlinebrk = 0;
    Table<int, 0, kLineBreakSlots, "ibarlbrk"> ibarlbrk{1};
    Table<int, 0, kLineBreakSlots, "isyslbrk"> isyslbrk{1};
    Table<int, 0, kLineBreakSlots, "nvm1lbrk"> nvm1lbrk;
    // Forced page breaks j: page started and its first system.
    int npagebrk = 0;
    Table<int, 0, kPageBreakSlots, "ipagpbrk"> ipagpbrk{1};
    Table<int, 0, kPageBreakSlots, "isyspbrk"> isyspbrk{1};
    // Movement breaks: the system each starts and its indentation fraction.
    int nmovbrk = 0;
    Table<int, 0, kMovementSlots, "isysmov"> isysmov;
    Table<float, 1, kMovementSlots, "indmov"> indmov;
    float stafac1 = -1.0f;  // interstaff factor of the first page (-1: none)
    float stafac = 1.0f;    // interstaff factor of every page
    bool figspace = true;   // figures get vertical room
};

// Dynamics tables, indexed by mark kind pppp, ppp, pp, p, mp, mf, f, fp,
// sfz, ff, fff, ffff.
struct Comdyn {
    Table<int, 1, 12, "levdynmk"> levdynmk{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1};
    Table<float, 1, 12, "xhpstmk"> xhpstmk{2.2f, 1.7f, 1.2f, 0.7f, 1.3f, 1.3f,
                                           0.4f, 0.8f, 1.2f, 0.8f, 1.2f, 1.6f};
    Table<float, 1, 12, "xhpenmk"> xhpenmk{-2.7f, -2.2f, -1.7f, -1.2f, -2.3f, -2.1f,
                                           -1.0f, -1.7f, -2.1f, -1.6f, -1.9f, -2.3f};
    float xhpenhp = -0.3f;
    float xhpsthp = 0.3f;
    // The dynamics of the block being read, in input order (packed words).
    int ndynmk = 0;
    Table<std::int32_t, 1, kDynamics, "idynword"> idynword;
    Table<std::int32_t, 1, kDynamics, "idynword2"> idynword2;
    // Text dynamics of the block: key (voice and note fields) and text.
    int ntxdyn = 0;
    Table<std::int32_t, 1, kTextDynamics, "itxdyn"> itxdyn;
    Table<std::string, 1, kTextDynamics, "txdynq"> txdynq =
        Table<std::string, 1, kTextDynamics, "txdynq">::filled(std::string(kLineColumns, ' '));
    // Bit v set while a crescendo, respectively decrescendo, hairpin is open in voice v.
    int mskcresc = 0;
    int mskdecr = 0;
};

struct Combmh {
    float bmstemx = 1.1f;
    float clefroom = 2.3f;
};

// Horizontal spacing factors, note-head widths.
struct Spfacs {
    float wgrace1 = 1.3333f;
    float wgracc = 0.4f;
    float wacc = 0.7f;
    float wmargin = 0.3f;
    float wgrcgap = 0.2f;
    float wclefchg = 2.0f;
    float wgrcnote = 1.0f;
    float wflag = 0.7f;
    float wdot = 0.7f;
    float wbigacc = 0.9f;
    float wgrcacc = 0.5f;
    float grcslope = 9.0f;
    float warpeg = 1.7f;
    float wrepeat = 1.32f;
    int lrptwid = 2;
    float wdblbar = 0.47f;
    float wdblbar2 = 0.83f;
    float wmidrpt = 0.17f;
    float wbarend = 0.5f;
    float wchdshift = 1.0f;
};

// The title block of the second pass.
struct Comtitl {
    std::string titinstq = std::string(120, ' ');
    std::string titmainq = std::string(120, ' ');
    std::string titcompq = std::string(120, ' ');
    bool titpend = false;
    int ititlev = 0;
};

struct Cominbot {
    int ititbase = 16;
};

struct Comstart {
    float xmbrfac = 0.55f;
};

// Automatic placement of rests in staves with two lines of music.
struct Comkbdrests {
    Table<int, 1, 8, "kbrestv2"> kbrestv2{0, 0, 0, 2, 1, 4, 5, 4};
    Table<int, 1, 8, "kbrestv1"> kbrestv1{9, 7, 5, 5, 7, 5, 6, 6};
    bool kbrestson = false;
};

struct Comtrans {
    int itransp = 0;
    std::string pgheadq = std::string(60, ' ');
};

struct Comtol {
    float comptol = 0.001f;
};

inline constinit Cblock cblock;
inline constinit Compage compage;
inline Comdyn comdyn;
inline constinit Combmh combmh;
inline constinit Spfacs spfacs;
inline Comtitl comtitl;
inline constinit Cominbot cominbot;
inline constinit Comstart comstart;
inline constinit Comkbdrests comkbdrests;
inline Comtrans comtrans;
inline constinit Comtol comtol;

}  // namespace zvk
