// The first pass, as a list of named steps.
#include "pass1/pass1_driver.hpp"

#include <string>

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/inbuff.hpp"
#include "common/records/pass1_layout.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/pass2_state.hpp"
#include "common/stop.hpp"
#include "driver/include_files.hpp"
#include "driver/macros.hpp"
#include "driver/report.hpp"
#include "midi/midi_commands.hpp"
#include "pass1/bar_measure.hpp"
#include "driver/meter_fields.hpp"
#include "pass1/piece_layout.hpp"
#include "pass1/scan_block.hpp"
#include "pass1/scan_frame_commands.hpp"
#include "pass1/scan_list_limits.hpp"
#include "pass1/scanner.hpp"
#include "pass1/score_header.hpp"

namespace zvk {

namespace {

// Runs the first pass from header to hand-over: the header's fields go into shared records, then
// each input block is scanned and its bars measured, and the collected lengths go to layoutPiece.
// Most state passes between the steps through those records, so the order in zvka matters. The
// reader is reset before the header is read, setUpPiece needs the meter and music size that
// storeHeader put there, and the break tables and scan state must be ready before the first block.
// isoptim silences the progress output, and isfirst separates the run that chooses the bars per
// system from runs that are given them.
void announceStart(bool isoptim) {
    if (isoptim) return;
    consoleWrite("\n");
    consoleLine("Starting first ZVK pass");
    logLine(" Starting first ZVK pass");
}

void announceEnd(bool isoptim) {
    if (isoptim) return;
    consoleWrite("\n Done with first pass\n\n");
    logWrite("\n Done with first pass\n\n");
}

// Everything the pass reads before it writes it, so that every run of the
// pass on the same input behaves alike.
void resetReaderState() {
    resetMacroState();
    resetBlockLists();
    resetMidiMacroRecording();
    comkeys.ornrept1 = false;
    comkeys.stemrept1 = false;
    comnvst.nobigist = false;
    comslur.fontslur = true;
    c1omget.inputend1 = false;
    c1omget.ninclines = 0;
    c1omget.lineincl = 0;
    c1omget.nincllast = 0;
    c1omget.lastsymq = ' ';
    c1omget.lastsymcol = 0;
    c1omget.lastsymln = 0;
    c1omget.lastsymlineq = Line();
    c1omget.ivxfigb1 = 0;
    c1omnotes.idurcode1 = 0;
    c1omnotes.nbarmbr1 = 0;
    a1ll.icol1 = kLineColumns;
    for (int bar = 1; bar <= kBarSlots; ++bar) {
        // layoutSystems adds this value to the system width for every bar, so one left from an
        // earlier run would widen a system.
        c1omnotes.shftbar1(bar) = 0.0f;
        c1omnotes.wspbar1(bar) = -1.0f;
    }
    // Takes over the old position before the next line clears it; in the other order itextend
    // would be 0.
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
    // Taken before layoutPiece can replace nsyst, so the caller gets the number as the header gave
    // it.
    nsysout = compage.nsyst;
    comkeys.ikeyini = comkeys.keysig1(1);
    // Every page needs at least one system. A page count of 0, which asks for the totals to be
    // computed, passes this test.
    if (compage.npages > compage.nsyst) {
        printl("npages > nsyst in input.  Please fix the input.");
        stop1();
    }
}

// Bar length and pickup from the header meter.
void setUpPiece(const HeaderFields& h, Pass1Piece& piece) {
    c1ommvl.aftrule1 = 1.0f;
    c1omnotes.hdwidth1 = commus.wheadfac * static_cast<float>(commus.musicsize);
    piece.lfigon1 = 0;
    piece.lclefgap = h.lclefgap;
    compage.figspace = true;
    int lenbeat1 = i1fnodur(h.mtrden, 'x');
    int ibeatfac1 = 1;
    if (h.mtrden == 2) {
        // A denominator of 2 counts each beat as two units of 16, so three beats give 3 * 2 * 16 =
        // 96, and a pickup of one beat gives 32.
        lenbeat1 = 16;
        ibeatfac1 = 2;
    }
    a1ll.lenbarful = a1ll.mtrnread * ibeatfac1 * lenbeat1;
    a1ll.lenpick =
        nearestInt(static_cast<float>(ibeatfac1) * h.xpickup * static_cast<float>(lenbeat1), "the pickup length");
    // Cleared only now, since lenbarful above is computed from it.
    a1ll.mtrnread = 0;
    if (a1ll.lenpick != 0) {
        // The offset is subtracted from the bar count for display, so the pickup, counted as bar
        // 1, is shown as 0 and the first full bar as 1.
        c1omnotes.ibaroff1 = 1;
        a1ll.lenbar = a1ll.lenpick;
    } else {
        c1omnotes.ibaroff1 = 0;
        a1ll.lenbar = a1ll.lenbarful;
    }
    c1omnotes.ibarcnt = 0;
    // The starting value for the chain in measureBlock, which copies each bar's entry on to the
    // next bar.
    c1omnotes.segfirst1(1) = 1;
    a1ll.icol1 = kLineColumns;
}

void resetBreakTables() {
    compage.nmovbrk = 0;
    compage.nlinebrk = 0;
    compage.npagebrk = 0;
    // Entry 0 of each table stands for the start of the piece. The layout takes a group as the
    // span between two neighbouring entries, so the first group needs it even when no break is
    // forced.
    compage.ipagpbrk(0) = 1;
    compage.isyspbrk(0) = 1;
    compage.ibarlbrk(0) = 1;
    compage.isyslbrk(0) = 1;
    // Staves less one is the number of gaps between the staves of a system, which layoutPages sums
    // over a page.
    compage.nvm1lbrk(0) = a1ll.nv1 - 1;
}

void spliceGlobalInclude(bool isfirst) {
    // Cleared first, so that the test below sees only what this call brings in.
    c1omget.ninclines = 0;
    getzvkmod(true, " ");
    if (!isfirst && c1omget.ninclines > 0) {
        consoleLine("Sorry, cannot optimize if there is a zvk.mod file");
        stop1();
    }
}

void resetScanState() {
    comkeys.nkeys1 = 1;
    comkeys.ibarkey1(1) = 1;
    comkeys.nbarmbrs1 = 0;
    comkeys.lgrpshft1 = false;
    a1ll.firstblk = true;
    a1ll.mtrchgblk = false;
    c1omget.ititlines = 0;
    c1omget.hdrgiven = false;
    c1omnotes.clefpend1 = false;
    comkeys.keytrans1 = 0;
    c1omnotes.lddot1 = 0;
    // A value that is not positive means the first page has no factor of its own and uses stafac,
    // which starts neutral at 1.
    compage.stafac1 = -1.0f;
    compage.stafac = 1.0f;
    resetFrameCommands();
}

void checkMultibarInAllStaves() {
    if (comkeys.nbarmbrs1 <= 0) return;
    consoleWrite("\n");
    logWrite("\n");
    printl("You must enter the same multibar rest in ALL parts");
    stop1();
}

// Moves the notes of bar ibar1 of every line of music to the front of its
// voice's note arrays.
void moveBarToFront(int ibar1) {
    for (int iv = 1; iv <= a1ll.nv1; ++iv) {
        for (int j = 1; j <= c1ommvl.nvmx1(iv); ++j) {
            const int ivx = c1ommvl.ivmx1(iv, j);
            // nncumbar holds running totals: with 4 after bar 1 and 7 after bar 2, the notes of
            // bar 2 are 5 to 7 and move to places 1 to 3. The target never lies beyond the source,
            // so copying upwards loses no note of this bar, and the notes of later bars stay
            // untouched.
            const int first = a1ll.nncumbar(ivx, ibar1 - 1) + 1;
            const int last = a1ll.nncumbar(ivx, ibar1);
            for (int from = first, to = 1; from <= last; ++from, ++to) {
                a1ll.ndur1(ivx, to) = a1ll.ndur1(ivx, from);
                a1ll.isrest1(ivx, to) = a1ll.isrest1(ivx, from);
                c1ommvl.itupflg1(ivx, to) = c1ommvl.itupflg1(ivx, from);
            }
        }
    }
}

void showMultibarRest(bool isoptim, int& icolprog) {
    if (!isoptim) {
        const int first = c1omnotes.ibarcnt - c1omnotes.ibaroff1;
        const int last = first + c1omnotes.nbarmbr1 - 1;
        outMultibarRest(first, last, icolprog);
    }
    // The rest is one bar in ibarcnt but stands for nbarmbr1 bars. With count 5, offset 0 and a
    // rest of 4 bars, 5 to 8 are shown; the offset becomes -3, and the next bar, count 6, is shown
    // as 9.
    c1omnotes.ibaroff1 = c1omnotes.ibaroff1 - c1omnotes.nbarmbr1 + 1;
}

// Counts and measures every bar of the block just scanned.
void measureBlock(bool isoptim, int& icolprog, Pass1Piece& piece) {
    for (int ibar1 = 1; ibar1 <= a1ll.nbarblk; ++ibar1) {
        a1ll.ibar1 = ibar1;
        const int bar = ++c1omnotes.ibarcnt;
        c1omnotes.segfirst1(bar + 1) = c1omnotes.segfirst1(bar);
        piece.mtrbar(bar) = a1ll.mtrchgblk && ibar1 == 1 ? 1 : 0;
        if (ibar1 == c1omnotes.ibarmrst1) {
            showMultibarRest(isoptim, icolprog);
        } else if (!isoptim) {
            outbar(c1omnotes.ibarcnt - c1omnotes.ibaroff1, icolprog);
        }
        // Scanning has already switched lenbar to the full length at the end of the pickup, so it
        // is set back for bar 1 before that bar is measured.
        if (a1ll.firstblk && a1ll.lenpick != 0) a1ll.lenbar = ibar1 == 1 ? a1ll.lenpick : a1ll.lenbarful;
        // Has to precede makeabar, so that the bar to be measured is at the front; bar 1 is there
        // already.
        if (ibar1 > 1) moveBarToFront(ibar1);
        makeabar();
        piece.elbars(bar) = linecom.elbar1 + c1ommvl.aftrule1;
    }
    // Once the pickup bar is over every later bar has the full length, even
    // when the first block held nothing else.
    if (a1ll.firstblk && a1ll.lenpick != 0) a1ll.lenbar = a1ll.lenbarful;
    a1ll.firstblk = false;
    a1ll.mtrchgblk = false;
}

}  // namespace

void zvka(const std::string& jobnameq, int lenjob, bool& isfirst, int& nsysout, SystemTable& nbarpsys, bool& isoptim) {
    commus.wheadfac = 0.3f;
    announceStart(isoptim);
    if (isfirst) writeErrorRecord(0);
    int icolprog = 0;
    if (!isoptim) icolprog = 81;
    resetReaderState();
    const HeaderFields header = g1etset();
    storeHeader(header);
    checkAfterHeader(isfirst, nsysout);

    Pass1Piece piece;
    setUpPiece(header, piece);
    resetBreakTables();
    spliceGlobalInclude(isfirst);
    resetScanState();

    while (!c1omget.inputend1) {
        startInputBlock();
        bool isinblock1 = true;
        g1etblock(isinblock1, piece.lfigon1, isoptim);
        // When the scan reports the end of the input, the loop is left before anything of that
        // last call is measured.
        if (c1omget.inputend1) break;
        endFrameCommandsBlock();
        checkMultibarInAllStaves();
        measureBlock(isoptim, icolprog, piece);
    }

    layoutPiece(jobnameq, lenjob, isfirst, nbarpsys, piece);
    inbuff.inextln = 1;
    inbuff.ibufpos = 0;
    announceEnd(isoptim);
    if (isfirst) isfirst = false;
}

}  // namespace zvk
