// The second pass driver's own state for one pass: the hand-over values, the bar and system counters, the hard spaces of the system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/capacities.hpp"
#include "common/table.hpp"
#include "pass2/bar_layout.hpp"

namespace zvk {

struct DriverState {
    // From the hand-over file.
    std::string jobnameq;
    int lenjob = 0;
    float gluinst = 0.0f;
    float glutitle = 0.0f;
    float glucomp = 0.0f;
    float gluetop = 0.0f;
    float gluebot = 0.0f;
    int ititdef = 16;
    int npages = 0;   // pages of the piece
    int nsystot = 0;  // systems of the piece
    Table<float, 1, kMaxPages, "pgtopsp"> pgtopsp;  // space above the page's first system, interlines
    Table<float, 1, kMaxPages, "pgstafd"> pgstafd;  // staff distance of the page, interlines
    float slopeUnit = 0.0f;                         // 2.98156 / page width, for the beam slope factor
    bool handoverDone = false;                      // the last first-bar record has been read

    // The current system, from its hand-over record.
    int ibarfirst = 0;     // first bar of the next system still to come
    int nbarsys = 0;       // its bar count
    float elsys = 0.0f;    // its elastic length
    float wfixsys = 0.0f;  // its fixed width, units of the music size
    float sysind = 0.0f;   // its indentation, fraction of the page width

    // Bars.
    int ibartot = 0;  // bars started in the pass (a multibar rest counts 1)
    int ibaroff = 0;  // added to ibartot for the printed bar number
    int idurbeat = 0;  // the header meter's beat, 64ths
    int ngrpbar = 1;   // beam groups per full bar
    int ncolcons = 0;  // console column of the progress line
    BarArrays bar;     // the bar layout handed to the bar writer

    // Copies of voice 1's first note words of the bar being started.
    std::int32_t markbeg = 0;
    std::int32_t ornbeg = 0;
    std::int32_t posbeg = 0;

    // Systems, pages and their hard spaces.
    int nstretch = 0;  // stretches stored
    int isyspage = 0;  // systems begun on the current page (0: the page is full)
    int nhspsys = 0;   // hard-space placeholders of the system
    std::vector<float> hardfix;   // their fixed widths, points
    std::vector<float> hardroom;  // their elastic rooms
    bool lbigpage = false;        // the current page uses the large-interstaff form
    bool lraised = false;         // the bar number is raised for this system

    // Bar-start state.
    bool lvoltaon = false;  // a volta is open
    bool lmbrlast = false;  // the bar just written held a multibar rest
    bool lmbrjust = false;  // the bar right after a multibar rest
    bool lrptnew = false;   // a left repeat opens a new system
    bool lclefbar = false;  // a clef change at the start of the bar
    Table<bool, 1, kMaxStaves, "lclefst"> lclefst;
};

inline DriverState drv;

}  // namespace zvk
