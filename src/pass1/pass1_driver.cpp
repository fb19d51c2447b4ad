// The first pass, as a list of named steps.
#include "pass1/pass1_driver.hpp"

#include "common/console.hpp"
#include "common/records/inbuff.hpp"
#include "common/records/macro_state.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/constant_tables.hpp"
#include "common/stop.hpp"
#include "driver/report.hpp"
#include "pass1/score_header.hpp"

namespace zvk {

namespace {

void announceStart(bool isoptim) {
    if (isoptim) return;
    consoleWrite("\n");
    consoleLine("Starting first ZVK pass");
    logLine(" Starting first ZVK pass");
}

void resetReaderState() {
    commac.imacdone = 0;
    commac.recmacro = false;
    commac.playmacro = false;
    commac.macended = false;
    c1omget.inputend1 = false;
    c1omget.ninclines = 0;
    c1omget.lineincl = 0;
    c1omget.nincllast = 0;
    a1ll.icol1 = kLineColumns;
    c1omget.itextend = inbuff.ibufpos;
    inbuff.ibufpos = 0;
    inbuff.inextln = 1;
}

void storeHeader(const HeaderFields& h) {
    a1ll.nv1 = h.nstaves;
    comkeys.noinst = h.noinst;
    a1ll.mtrnread = h.mtrnum;
    comkeys.keysig1(1) = h.keysig;
    compage.npages = h.npages;
    compage.nsyst = h.nsyst;
    commus.musicsize = h.musicsize;
}

void checkAfterHeader(bool isfirst, int& nsysout) {
    if (!isfirst && compage.npages == 0) {
        consoleLine("Sorry, must have npages>0 for optimization.");
        stop1();
    }
    nsysout = compage.nsyst;
    comkeys.ikeyini = comkeys.keysig1(1);
    if (compage.npages > compage.nsyst) {
        printl("npages > nsyst in input.  Please fix the input.");
        stop1();
    }
}

}  // namespace

void zvka(const std::string& /*jobnameq*/, int /*lenjob*/, bool& isfirst, int& nsysout,
          SystemTable& /*nbarpsys*/, bool& isoptim) {
    commus.wheadfac = 0.3f;
    announceStart(isoptim);
    if (isfirst) writeErrorRecord(0);
    resetReaderState();
    const HeaderFields header = g1etset();
    storeHeader(header);
    checkAfterHeader(isfirst, nsysout);

    printl("The music after the header is not read yet: this build of zvk stops here");
    stop1();
}

}  // namespace zvk
