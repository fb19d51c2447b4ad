// The second pass: the hand-over taken over, the header read again, the preamble, then every block read and written bar by bar, and the TeX file assembled.
#include "pass2/pass2_driver.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "barwriter/bar_call.hpp"
#include "barwriter/bar_writer.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/bar_layout.hpp"
#include "common/records/bar_requests.hpp"
#include "common/records/bar_writer_state.hpp"
#include "common/records/beam_state.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/deferred_values.hpp"
#include "common/records/hairpin_state.hpp"
#include "common/records/inbuff.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/score_layout.hpp"
#include "common/records/scratch_units.hpp"
#include "common/records/system_sums.hpp"
#include "common/reset_record.hpp"
#include "common/stop.hpp"
#include "common/tex_body.hpp"
#include "driver/report.hpp"
#include "midi/midi_events.hpp"
#include "pass2/bar_layout.hpp"
#include "pass2/bar_move.hpp"
#include "pass2/bar_start_tex.hpp"
#include "pass2/beam_grouping.hpp"
#include "pass2/decimal_exponent.hpp"
#include "pass2/driver_state.hpp"
#include "pass2/handover_reader.hpp"
#include "pass2/preamble.hpp"
#include "pass2/system_breaks.hpp"
#include "pass2/tex_assembly.hpp"
#include "pass2/titles.hpp"
#include "reader/note_primitives.hpp"
#include "reader/pass2_setup.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// How far above a whole number a pickup length may lie and still count as whole, since it is a
// float.
constexpr float kPickupTolerance = 0.001f;
// Tests made, the first before any doubling: the last one sees the length times 32, so a fraction
// finer than a 32nd of the unit is not recognised.
constexpr int kPickupDoublings = 6;
constexpr int kConsoleFull = 81;  // the first progress item starts a new console line

void announceStart(bool isoptim) {
    if (isoptim) return;
    consoleWrite("\n");
    consoleLine("Starting second ZVK pass");
    consoleWrite("\n");
    logLine("Starting second ZVK pass");
}

}  // namespace

// Puts the global records back to their initial values so that zvkb can run more than once in a
// process. It must come before readHandoverHead, which stores its values in drv and would lose
// them here.
void resetWriterRecords() {
    resetRecord<DriverState>(drv);
    resetRecord<Comntot>(comntot);
    resetRecord<Comnsp>(comnsp);
    resetRecord<Combeam>(combeam);
    resetRecord<Comeskz2>(comeskz2);
    resetRecord<Strtmid>(strtmid);
    resetRecord<Comipb>(comipb);
    resetRecord<Comxtup>(comxtup);
    resetRecord<Comdraw>(comdraw);
    resetRecord<Barwork>(barwork);
    resetRecord<Comas2>(comas2);
    resetRecord<Comsln>(comsln);
    resetRecord<Comas1>(comas1);
    resetRecord<BarCall>(barcall);
    resetRecord<Comhairpin>(comhairpin);
}

namespace {

// The conductor track's key and the meter of the first bar.
void midiStart(const Pass2Header& h) {
    if (!commidi.ismidion) return;
    midievent('k', comtop.keynow, 0);
    if (all.lpickup == 0) {
        midievent('m', all.metnum, all.metden);
        return;
    }
    // A pickup may be a fraction of the unit, so it is doubled until it is whole and the doublings
    // go into the denominator. With 1.5 the first test fails, x becomes 3 with one doubling, and
    // the meter sent has 3 as its numerator.
    float x = h.xpickup;
    int doublings = 0;
    bool whole = false;
    for (int i = 1; i <= kPickupDoublings; ++i) {
        if (std::fabs(std::fmod(x, 1.0f)) < kPickupTolerance) {
            whole = true;
            break;
        }
        x *= 2.0f;
        ++doublings;
    }
    // No whole number was found: the pass goes on with a numerator of 1 and no doublings instead
    // of stopping.
    if (!whole) {
        consoleLine("Problem finding meter for pickup bar");
        x = 1.0f;
        doublings = 0;
    }
    midievent('m', nearestInt(x, "the pickup meter"), midiPickupDenominator(doublings, all.metden));
}

void figuresStart() {
    all.lfigon = 0;
    if (readFiguresFlag() != 1) return;
    all.lfigon = 1;
    figureDropFile.open();
    // The brace and the \ifcase stay open here. Each use of the macro advances the system number
    // and picks that system's case; endOfPiece writes the last case and closes both when TeX is
    // written.
    figureDropFile.write("\\def\\fixdrop{\\advance\\sysno by 1\\ifcase\\sysno%");
}

void meterAndPickup() {
    drv.idurbeat = all.metden == 2 ? 16 : ifnodur(all.metden, 'x');
    // This sets all.metnum to 0, so midiStart, which sends the numerator, has to run earlier in
    // startOfPass.
    setmeter(all.metnum, all.metden, combeam.ibmkind, drv.ngrpbar);
    // Takes the pickup out of TeX's own bar count, matching the -1 that startOfPass puts in
    // drv.ibaroff.
    if (all.lpickup != 0) texWrite("\\advance\\barno by -1");
}

void passResets(bool isoptim) {
    comask.sysfixw = 0.0f;
    comask.syselused = 0.0f;
    comget.xintstnew = -1.0f;
    comget.xintstglob = 1.0f;
    comnotes.ipage = 1;
    all.iccol = kLineColumns;
    comnsp.nsegbar = 1;
    if (!isoptim) drv.ncolcons = kConsoleFull;
    comtop.keyshift = 0;
    comsln.ibnraise = comtop.keynow == 3 && comclefq.clefsymq(all.nstaves) == 't' ? 4 : 3;
    comget.rptfq2 = 'E';
    comlast.bigistaff = true;
    all.lfirstbk = 1;
}

// Sets up one pass, and the order matters: records are reset, the head of the hand-over file is
// read, startSecondPass uses it, and only then are the page records read from the same file.
// topfile needs page 1's staff distance, so it follows readHandoverPiece.
void startOfPass(bool isfinal, bool isoptim) {
    announceStart(isoptim);
    // Turned off before midiStart tests it; commidi is not among the records reset on the next
    // line.
    if (isoptim) commidi.ismidion = false;
    resetWriterRecords();
    HandoverStart start;
    readHandoverHead(start);
    startSecondPass(isfinal, start);
    midiStart(pass2hdr);
    readHandoverPiece();
    figuresStart();
    // With a pickup the first bar, ibartot 1, is shown as 0 and the first full bar as 1.
    drv.ibaroff = all.lpickup != 0 ? -1 : 0;
    topfile(drv.jobnameq, drv.lenjob, all.nstaves, comclefq.clefsymq, pass2hdr.ninsthdr, all.msizept,
            drv.pgstafd(1), all.metnump, all.metdenp, drv.lbigpage, comask.aftrule, comslur.fontslur);
    if (all.lfigon != 0 && all.msizept == 16) texWrite("\\def\\figfont{\\eightrm}%");
    meterAndPickup();
    passResets(isoptim);
}

// A staff's silent second line keeps its MIDI channel in step.
void silentSecondLines() {
    if (!commidi.ismidion) return;
    for (int iv = 1; iv <= all.nstaves; ++iv) {
        // Concerns a staff marked as two-line that has just one voice in this block. A single rest
        // as long as the block is added to the second channel, which would otherwise fall behind.
        if (!commidi.istwoline(iv) || commvl.nvmx(iv) != 1) continue;
        const int bars = all.nbarsblk;
        // In the first block a pickup replaces one full bar: 3 bars of 64 with a pickup of 16 give
        // 2 * 64 + 16 = 144. This runs ahead of the bar loop because writeBar changes lbarcur.
        const float len = all.lfirstbk != 0 && all.lpickup != 0
                              ? static_cast<float>((bars - 1) * all.lbarcur + all.lpickup)
                              : static_cast<float>(bars * all.lbarcur);
        addmidi(commidi.ichanline(iv, 2), 0, 0, 0, len, true, false);
    }
}

void titleOfFirstPage() {
    puttitle(drv.ititdef, drv.pgtopsp(comnotes.ipage), drv.gluetop, all.bslash, drv.gluinst, drv.glutitle,
             drv.glucomp, all.nstaves, drv.lbigpage, all.sepstaff);
    if (comnotes.lpshead != 0) texWriteEveryPass("\\special{header=psslurs.pro}%");
}

void barComment() {
    const int shown = drv.ibartot + drv.ibaroff;
    // The added 0.001 keeps the argument above zero when the shown number is 0, as for a pickup
    // bar. The exponent is one less than the digit count, so 12 gives d = 1 and a field of 3
    // columns, which leaves a blank before the number.
    const int d = decimalExponent(static_cast<float>(drv.ibartot) + 0.001f + static_cast<float>(drv.ibaroff));
    // The comment is gathered on the stack: the number goes right-aligned
    // into d + 2 columns, or as many as it needs.
    constexpr std::string_view kLead = "% Bar count";
    char digits[16];
    char* const end = digits + sizeof digits;
    char* p = end;
    // Negating in unsigned arithmetic is defined even for the lowest int, where -shown would
    // overflow. Digits are then produced last first, so they are stored backwards from the end of
    // the buffer.
    auto magnitude = shown < 0 ? 0U - static_cast<unsigned>(shown) : static_cast<unsigned>(shown);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (shown < 0) *--p = '-';
    const int ndigits = static_cast<int>(end - p);
    const int columns = std::max(d + 2, ndigits);
    char text[64];
    // A field too wide for the stack buffer is built as a string instead, keeping the copies below
    // within bounds.
    if (columns > static_cast<int>(sizeof text - kLead.size())) {
        texWrite(std::string(kLead) + fmtTexInt(shown, d + 2));
        return;
    }
    std::copy(kLead.begin(), kLead.end(), text);
    char* const field = text + kLead.size();
    std::fill(field, field + (columns - ndigits), ' ');
    std::copy(p, end, field + (columns - ndigits));
    texWrite(std::string_view(text, kLead.size() + static_cast<std::size_t>(columns)));
}

void progressItem(bool isoptim) {
    if (all.ibarblk == comnotes.ibarmrst) {
        const int first = drv.ibartot + drv.ibaroff;
        if (!isoptim) outMultibarRest(first, first + comnotes.nbarmbr - 1, drv.ncolcons);
        // A multibar rest raises ibartot by just 1, so the remaining bars go into the offset, in a
        // silent pass too. A 4-bar rest at bar 5 is reported as 5 to 8 and adds 3, which makes the
        // next bar 9.
        drv.ibaroff += comnotes.nbarmbr - 1;
        if (all.lfirstbk != 0 && all.ibarblk == 1 && !flagOn(all.marknote(1, 1), field::lrepl))
            comgrace.xmbr = comstart.xmbrfac * static_cast<float>(all.msizept);
    } else if (!isoptim) {
        outbar(drv.ibartot + drv.ibaroff, drv.ncolcons);
    }
}

// The user hard space at the bar's end: the largest of the voices' spaces
// moved to the bar line.
void userHardSpace() {
    float largest = 0.0f;
    for (int iv = 1; iv <= all.nstaves; ++iv) {
        for (int k = 1; k <= commvl.nvmx(iv); ++k) {
            const int v = commvl.ivmx(iv, k);
            if (!flagOn(all.irestflg(v, all.nnbar(v)), field::lbarsp)) continue;
            // The voice's next stored space is used up even when another voice's is larger;
            // skipping it would pair later flagged bars with the wrong entries.
            const int n = ++comudsp.kusrsh(v);
            largest = std::max(largest, comudsp.usrsh(v, n));
        }
    }
    if (largest <= 0.0f) return;
    texWrite("\\hardspace{" + fmtTexFixed(largest, 5, 1) + "pt}%");
    comask.sysfixw -= largest;
}

// Takes one bar from its number to its TeX. The bar-start parts and the system or bar-line step
// come first, then the bar is moved to the front, laid out by make1bar into drv.bar and written by
// make2bar from it.
void writeBar(StretchTable& stretchsys, bool isoptim) {
    // Counted up first, because the system test, the bar comment and the progress item all use the
    // new number.
    ++drv.ibartot;
    comask.newsysbar = drv.ibartot == drv.ibarfirst ? 1 : 0;
    barComment();
    progressItem(isoptim);
    takeBarStartWords();
    barStartPartOne();
    if (comask.newsysbar == 1) readSystemPoints();
    barStartPartTwo();
    if (comask.newsysbar == 1) {
        startSystem(stretchsys);
    } else {
        barLineInSystem();
    }
    leftRepeatAfterBreak();
    // Later steps index a bar's notes from 1, as userHardSpace does with nnbar, so any bar but the
    // block's first has to be moved there.
    if (all.ibarblk > 1) moveBarToFront(all.ibarblk);
    // Only the first block holds a pickup: its bar 1 gets the short length and bar 2 onward the
    // full one. Later blocks keep the length they came with.
    if (all.lfirstbk != 0 && all.lpickup != 0) all.lbarcur = all.ibarblk == 1 ? all.lpickup : all.lbarfull;
    if (comget.eqpage && comask.newsysbar == 1) equalSpacingMarks();
    make1bar(drv.ngrpbar, drv.bar);
    make2bar(comnotes.ninstr, drv.bar, comclefq.clefsymq);
    userHardSpace();
}

void writeBlock(StretchTable& stretchsys, bool isoptim) {
    silentSecondLines();
    finishInputBlock2();
    // ibartot is 0 only until the first writeBar, so the title is written once, after the first
    // block has been read.
    if (drv.ibartot == 0) titleOfFirstPage();
    for (int ibarblk = 1; ibarblk <= all.nbarsblk; ++ibarblk) {
        // The shared counter is set on each turn because writeBar and its helpers read the bar's
        // place in the block from there, not from an argument.
        all.ibarblk = ibarblk;
        writeBar(stretchsys, isoptim);
    }
    afterBlockWritten2();
}

// The bar-line letter that ended the previous block applies to this one.
void carriedBarLine() {
    if (comget.rptendblk) {
        // Cleared at once so the letter serves one block only; without a new one the next call
        // falls back to 'E'.
        comget.rptendblk = false;
        comget.rptfq2 = comget.rptsymq;
    } else {
        comget.rptfq2 = 'E';
    }
}

void finalBarLine() {
    // A volta still open at the end has no later bar to close it.
    if (drv.lvoltaon) texWrite("\\endvoltabox");
    switch (comget.rptfq2) {
        case 'E': texWrite("\\Endpiece"); break;
        case 'r': texWrite("\\setrightrepeat\\endpiece"); break;
        case 'd': texWrite("\\setdoublebar\\endpiece"); break;
        case 'b': texWrite("\\endpiece"); break;
        case 'z': texWrite("\\setzalaligne\\Endpiece"); break;
        // An unknown letter is reported on the console and in the log, but the piece still gets an
        // ending, the same as for 'E'.
        default:
            consoleWrite("\n");
            const std::string text = std::string(" R? , ? not \"d\",\"r\",or\"b\",\"z\"; rptfq2:") + comget.rptfq2;
            consoleWrite(text + "\n");
            logLine(text);
            texWrite("\\Endpiece");
    }
}

void pageEnd() {
    if (!drv.lbigpage) {
        // The space below the last system is the page's top space scaled by the ratio of the two
        // glue factors: 12 with gluebot half of gluetop gives 6.0. The width changes at 9.95
        // because from there one decimal rounds to 10.0, which needs four columns.
        const float v = drv.pgtopsp(comnotes.ipage) * drv.gluebot / drv.gluetop;
        texWrite("\\vskip" + fmtTexFixed(v, v < 9.95f ? 3 : 4, 1) + "\\Interligne\\eject\\endmuflex");
    } else {
        texWrite("\\vfill\\eject\\endmuflex");
    }
    texWrite("\\bye");
}

void endOfPiece(StretchTable& stretchsys, bool isoptim) {
    handoverFile.close();
    figuresFlagFile.close();
    inbuff.inextln = 1;
    inbuff.ibufpos = 0;
    const float stretch = systemStretch();
    // The last system's stretch is not stored yet, so the count should be one short of the total:
    // 11 stored for 12 systems. The test precedes the store, so a mismatch between the passes
    // never adds an entry.
    if (drv.nstretch + 1 != drv.nsystot) {
        consoleLine("Internal error: the second pass found " + std::to_string(drv.nstretch + 1) +
                    " systems where the first pass laid out " + std::to_string(drv.nsystot));
        stop1();
    }
    stretchsys(++drv.nstretch) = stretch;
    // Without TeX output the pass is run for the stretches left in stretchsys, so the scratch
    // files are closed and nothing is assembled.
    if (comlast.texout == 0) {
        bodyFile.close();
        literalTexFile.close();
        if (all.lfigon != 0) figureDropFile.close();
        return;
    }
    resolveSystem(stretch);
    finalBarLine();
    pageEnd();
    // Everything for the body has to be written before this point; askfig then reads it from the
    // start.
    bodyFile.rewind();
    if (all.lfigon != 0) {
        // Adds the last system's figure drops and closes the \ifcase and the brace that
        // figuresStart left open.
        figureDropFile.write("\\figdrop=" + fmtTexInt(all.ifigdrp(1, all.isyscnt), 2) + " \\figdtwo=" +
                             fmtTexInt(all.ifigdrp(2, all.isyscnt), 2) + " \\fi}%");
        figureDropFile.rewind();
    }
    const Pass2Header& h = pass2hdr;
    askfig(h.outpathq, h.lenoutpath, drv.jobnameq, drv.lenjob, all.lfigon, h.ishdrtex);
    if (isoptim) return;
    // Only the first lenoutpath and lenjob characters of the two names count, so both are cut
    // before they are joined.
    const std::string path = h.outpathq.substr(0, static_cast<std::size_t>(h.lenoutpath)) +
                             drv.jobnameq.substr(0, static_cast<std::size_t>(drv.lenjob)) + ".tex";
    consoleWrite("\n");
    consoleLine("Writing " + path);
    consoleLine("Done with second ZVK pass.");
    logWrite("\n");
    logLine("Writing " + path);
    logLine(" Done with second ZVK pass.  Now run TeX");
}

}  // namespace

// Runs one whole pass: setup, then a block at a time until readInputBlock finds no more, then the
// ending. Each call adds 1 to ncalls and leaves the systems' stretches in stretchsys. With isoptim
// set, MIDI and the progress and closing messages are off, while errors are still reported.
void zvkb(bool isfinal, StretchTable& stretchsys, int& ncalls, bool isoptim) {
    ++ncalls;
    startOfPass(isfinal, isoptim);
    while (true) {
        startInputBlock2();
        // Done before the read that may end the loop, so after the last block rptfq2 already holds
        // the letter finalBarLine needs.
        carriedBarLine();
        if (!readInputBlock()) break;
        writeBlock(stretchsys, isoptim);
    }
    endOfPiece(stretchsys, isoptim);
}

}  // namespace zvk
