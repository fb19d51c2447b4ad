// The TeX of line, page and movement breaks, and the stretch of each system.
#include "pass2/system_breaks.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "attachments/slur_breaks.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/bar_layout.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/deferred_values.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass1_layout.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/scratch_units.hpp"
#include "common/records/score_layout.hpp"
#include "common/records/system_sums.hpp"
#include "common/reset_record.hpp"
#include "common/stop.hpp"
#include "common/tex_body.hpp"
#include "pass2/beam_grouping.hpp"
#include "pass2/driver_state.hpp"
#include "pass2/handover_reader.hpp"
#include "pass2/meter_clef_macros.hpp"
#include "pass2/titles.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// Closes the system that has ended and opens the next one. startSystem drives the work: it
// computes the old system's stretch, turns its queued amounts into values, loads the new system's
// data, and then writes the movement and the page or line break. The order matters because the
// same records hold first the old system's sums and then the new one's. Pending key, meter and
// movement changes are shared flags that the break writers test so that each change is written in
// the right place.
constexpr float kRuleWidth = 0.4f;      // width of one bar rule, points
constexpr float kMbrestFactor = 0.55f;  // multibar-rest room, music sizes
constexpr float kBigInterstaff = 10.0f;
constexpr float kBigStaffDistance = 20.0f;
constexpr int kFigureDropStart = 4;

// Stays true through the whole break, as startSystem zeroes mvtbreak only after breakTex; the
// break writers then leave out the meter that movementBreak has written.
bool movementPending() { return comget.mvtbreak > 0; }

// The sign is written apart and the amount as one digit, so -3 gives {-3} and 0 gives {0}.
std::string keyLine() {
    return "\\xbar\\addspace{-\\afterruleskip}\\generalsignature{" + std::string(comtop.keynow < 0 ? "-" : "") +
           static_cast<char>('0' + std::abs(comtop.keynow) % 10) + "}%";
}

// An integer in 1 column below 10, 2 below 100, else 3.
std::string smallInt(int value) { return fmtTexInt(value, value < 10 ? 1 : value < 100 ? 2 : 3); }

// One decimal in 3 columns below 9.95, else in 4 (or what it needs).
std::string oneDecimal(float value) { return fmtTexFixed(value, value < 9.95f ? 3 : 4, 1); }

void meterChangeNow() { setmeter(all.metnum, all.metden, combeam.ibmkind, drv.ngrpbar); }

// Goes to the figure-drop file, not the body; the final assembly inserts that file after the macro
// inputs.
void figureDropLine(int isys, const char* end) {
    figureDropFile.write("\\figdrop=" + fmtTexInt(all.ifigdrp(1, isys), 2) + " \\figdtwo=" +
                         fmtTexInt(all.ifigdrp(2, isys), 2) + end);
}

void raiseBarNumber() {
    comsln.ibnextra = 0;
    // Counts the digits of the bar number: 9.01 has a logarithm just under 1 and gives 1, 10.01
    // gives 2. The 0.01 keeps an exact power of ten from falling just below its whole logarithm.
    const int digits = truncInt(static_cast<float>(std::log10(static_cast<double>(
                           static_cast<float>(drv.ibartot + drv.ibaroff) + 0.01f)))) + 1;
    if (std::abs(comtop.keynow) <= digits && comsln.levupsl > 0) {
        const int topVoice = commvl.ivmx(all.nstaves, commvl.nvmx(all.nstaves));
        // Looks for the end of the slur idupsl in the top staff's last voice. The first match
        // settles it, and may only raise the level.
        for (int n = 1; n <= all.nslrec; ++n) {
            const std::int32_t w1 = all.islrec1(n);
            const int v = commvl.ivmx(getField(w1, field::islstaff), getField(w1, field::islkv) + 1);
            if (v == topVoice && !flagOn(w1, field::lslstart) && getField(w1, field::islid) == comsln.idupsl) {
                comsln.levupsl = std::max(comsln.levupsl, getField(all.islrec2(n), field::isllev));
                break;
            }
        }
        // With a middle level of 35, an ibnraise of 3 and a slur level of 42, the extra is 42 - 39
        // = 3, and the number goes to 6.5 internotes.
        comsln.ibnextra = std::max(0, comsln.levupsl - (ncmid(all.nstaves, 1) + comsln.ibnraise + 1));
    }
    if (comsln.ibnextra > 0) {
        drv.lraised = true;
        const int h = comsln.ibnraise + comsln.ibnextra;
        texWrite("\\def\\raisebarno{" + fmtTexInt(h, h > 9 ? 2 : 1) + ".5\\internote}%");
    }
}

void movementBreak() {
    // E marks that no symbol was given and counts as D. The place in the list is the kind, so D is
    // 0 and z is 4.
    const char symbol = comget.rptfq2 == 'E' ? 'D' : comget.rptfq2;
    const std::string kinds = "Ddrbz";
    const std::size_t at = kinds.find(symbol);
    int kind = at == std::string::npos ? -1 : static_cast<int>(at);
    comget.rptfq2 = 'E';
    // The bar's own flags override the symbol, the double bar ahead of the repeat, and so also
    // rescue an unknown symbol from the stop below.
    if (flagOn(drv.markbeg, field::ldblbar)) {
        kind = 1;
    } else if (flagOn(drv.markbeg, field::lrepr)) {
        kind = 2;
    }
    if (kind == -1) {
        consoleWrite("\n");
        consoleLine("Illegal end symbol before \"/\"");
        stop1();
    }
    if (comnotes.lbarrst != 0) texWrite("\\advance\\barno1\\startbarno\\barno%");
    const std::string arg =
        comget.mvtarg1 < 10 ? fmtTexInt(comget.mvtarg1, 1) : "{" + fmtTexInt(comget.mvtarg1, 2) + "}";
    texWrite("\\newmovement" + arg + fmtTexInt(kind, 1) + "%");
    wgmeter(all.metnump, all.metdenp);
    if (flagOn(drv.posbeg, field::lkeychg)) {
        // Cleared because breakTex runs next and would otherwise write the key change a second
        // time.
        clearFlag(drv.posbeg, field::lkeychg);
        texWrite("\\generalsignature{" + fmtTexInt(comtop.keynow, comtop.keynow < 1 ? 2 : 1) + "}%");
    }
    // A negative value leaves the paragraph indentation alone; 0 is a real setting, and the margin
    // of 0.1 absorbs rounding.
    if (comget.mvtindent >= -0.1f) {
        const int j = truncInt(comget.mvtindent * comtop.pagewid + 0.1f, "the movement indentation");
        texWrite("\\parindent " + smallInt(j) + "pt");
    }
}

void pageBreak() {
    if (all.metnum > 0) {
        // Kept across the call because the tests below and the second meter change on the new page
        // still need it.
        int saved = all.metnum;
        meterChangeNow();
        all.metnum = saved;
        if (!movementPending()) wgmeter(all.metnump, all.metdenp);
    }
    if (flagOn(drv.posbeg, field::lkeychg) && !movementPending()) {
        texWrite(keyLine());
        texWrite("\\zchangecontext\\addspace{-\\afterruleskip}\\zstoppiece\\ZVKbarnotrue%");
    } else if (all.metnum > 0 && !movementPending()) {
        texWrite("\\xchangecontext\\addspace{-\\afterruleskip}\\let\\bnat\\barnoadd%");
        // The first use of the macro prints nothing and only puts the saved meaning back, so one
        // bar number is skipped.
        texWrite("\\def\\barnoadd{\\let\\barnoadd\\bnat}\\zstoppiece%");
    } else {
        texWrite("\\stoppiece%");
    }
    // The old page is still current here: its form and top space decide the ending, so this must
    // precede the step to the next page. A top space of 12 with gluebot 1 and gluetop 2 gives a
    // skip of 6.0.
    if (!drv.lbigpage) {
        texWrite("\\vskip" + oneDecimal(drv.pgtopsp(comnotes.ipage) * drv.gluebot / drv.gluetop) +
                 "\\Interligne\\eject%");
    } else {
        texWrite("\\vfill\\eject%");
    }
    // Tested before the step, so the page tables are not read beyond npages.
    if (comnotes.ipage >= drv.npages) {
        consoleLine("Internal error: the second pass passed the last page of the layout");
        stop1();
    }
    ++comnotes.ipage;
    const float stafd = drv.pgstafd(comnotes.ipage);
    drv.lbigpage = stafd > kBigStaffDistance && comlast.bigistaff;
    comarp.xintstf = drv.lbigpage ? kBigInterstaff : stafd;
    // Scales the new page's value by the requested change: 10 with a new 12 against a global 8
    // gives 15. The -1 makes the request count once.
    if (comget.xintstnew > 0.0f) {
        comarp.xintstf = comarp.xintstf * comget.xintstnew / comget.xintstglob;
        comget.xintstnew = -1.0f;
    }
    const float x = comarp.xintstf;
    texWrite("\\interstaff{" + fmtTexFixed(x, x < 9.95f ? 3 : x < 99.95f ? 4 : 5, 1) + "}\\contpiece");
    if (all.metnum > 0) {
        // The meter was shown at the end of the old page and is set and shown again at the start
        // of the new one.
        meterChangeNow();
        if (!movementPending()) {
            wgmeter(all.metnump, all.metdenp);
            if (all.metdenp > 0) {
                texWrite("\\newtimes2%");
                if (all.ibarblk == comnotes.ibarmrst) comgrace.xmbr = kMbrestFactor * static_cast<float>(all.msizept);
            }
        }
    }
    puttitle(drv.ititdef, drv.pgtopsp(comnotes.ipage), drv.gluetop, all.bslash, drv.gluinst, drv.glutitle,
             drv.glucomp, all.nstaves, drv.lbigpage, all.sepstaff);
    if (comnotes.lpshead != 0) texWriteEveryPass("\\special{header=psslurs.pro}%");
}

void lineBreakWithKey() {
    texWrite(keyLine());
    texWrite("\\advance\\barno-1%");
    if (all.metnum == 0) {
        texWrite("\\xchangecontext\\addspace{-\\afterruleskip}\\zstoppiece\\ZVKbarnotrue\\contpiece%");
        return;
    }
    meterChangeNow();
    wgmeter(all.metnump, all.metdenp);
    texWrite("\\xchangecontext\\addspace{-\\afterruleskip}\\zstoppiece\\ZVKbarnotrue\\contpiece%");
    texWrite("\\addspace{-\\afterruleskip}%");
    // Repeated after the break, so the meter stands at the end of the old line and at the start of
    // the new one.
    wgmeter(all.metnump, all.metdenp);
    texWrite("\\zchangecontext");
}

void lineBreakWithMeter() {
    meterChangeNow();
    if (movementPending()) {
        texWrite("\\alaligne");
        return;
    }
    wgmeter(all.metnump, all.metdenp);
    // No meter to print, so a plain line break is enough.
    if (all.metdenp < 1) {
        texWrite("\\alaligne");
        return;
    }
    // The bar number macro is emptied just for the break and gets its saved meaning back in the
    // next line.
    texWrite("\\let\\bnat\\barnoadd\\def\\barnoadd{\\empty}%");
    texWrite("\\xchangecontext\\addspace{-\\afterruleskip}\\zalaligne\\let\\barnoadd\\bnat");
    wgmeter(all.metnump, all.metdenp);
    texWrite("\\addspace{-\\afterruleskip}\\zchangecontext");
    if (all.ibarblk == comnotes.ibarmrst) comgrace.xmbr = kMbrestFactor * static_cast<float>(all.msizept);
}

void breakTex() {
    // The page break comes first because it deals with key and meter changes itself.
    if (drv.isyspage == 1) {
        pageBreak();
    } else if (flagOn(drv.posbeg, field::lkeychg)) {
        lineBreakWithKey();
    } else if (all.metnum == 0) {
        texWrite("\\alaligne");
    } else {
        lineBreakWithMeter();
    }
}

}  // namespace

// Must run before the new system's values are read. A width of 450, less 100 for notes, 4 for ten
// bar rules and 0 for other fixed widths, leaves 346; over 173 elastic units this gives 2 points
// each.
float systemStretch() {
    const float n = static_cast<float>(drv.nbarsys);
    const float width = comtop.pagewid * (1.0f - comtop.sysindent);
    const float fixed = width - static_cast<float>(all.msizept) * drv.wfixsys - kRuleWidth * n - comask.sysfixw;
    const float elastic = n * comask.aftrule + drv.elsys - comask.syselused;
    if (elastic == 0.0f) {
        if (comlast.texout == 0) return std::numeric_limits<float>::infinity();
        printl("System " + std::to_string(all.isyscnt) +
               " has no elastic room left to stretch: please put fewer bars in it");
        stop1();
    }
    return fixed / elastic;
}

void resolveSystem(float stretch) {
    // An infinite stretch makes every value 0, which still keeps one value for each queued entry.
    const bool finite = std::isfinite(stretch);
    for (int k = 0; k < comas2.nsyspend; ++k) {
        const float wid = comas2.pendwid[static_cast<std::size_t>(k)];
        const float room = comas2.pendroom[static_cast<std::size_t>(k)];
        float value = finite ? wid / stretch - std::fabs(room) : 0.0f;
        // The sign of room says whether the result may be negative. A width of 30 at stretch 2
        // with room 20 gives -5 and becomes 0; with room -20 the -5 stays.
        if (room > 0.0f && value < 0.0f) value = 0.0f;
        appendAstval(value);
    }
    for (int k = 0; k < drv.nhspsys; ++k) {
        // A fixed part of 30 with 4 elastic units at stretch 2 leaves 22 points; a negative result
        // becomes 0. The order is kept, since the assembly hands the widths out in body order.
        const float value = finite ? drv.hardfix[static_cast<std::size_t>(k)] -
                                         drv.hardroom[static_cast<std::size_t>(k)] * stretch
                                   : 0.0f;
        appendHardspval(value < 0.0f ? 0.0f : value);
    }
    comask.syselused = 0.0f;
    comask.sysfixw = 0.0f;
    resetRecord<Comas2>(comas2);
    drv.nhspsys = 0;
    drv.hardfix.clear();
    drv.hardroom.clear();
}

void startSystem(StretchTable& stretchsys) {
    // Decided once, so the call before the break and the one after it come as a pair.
    const bool slursBreak =
        comnotes.lpsbreak != 0 && !comslur.fontslur && comslur.isluruse != 0 && comlast.texout == 1;
    if (slursBreak) linebreakties(true);
    ++all.isyscnt;
    // The first system has none before it to close. Afterwards system 1's stretch is stored when
    // system 2 starts, and so on.
    if (all.isyscnt > 1) {
        const float stretch = systemStretch();
        stretchsys(++drv.nstretch) = stretch;
        resolveSystem(stretch);
    }
    if (all.lfigon != 0) texWrite("\\fixdrop%");
    ++drv.isyspage;
    readSystemValues();
    // Only after systemStretch, which needs the old indentation; the first system keeps the one
    // already set.
    if (all.isyscnt > 1) comtop.sysindent = drv.sysind;
    if (all.lfigon != 0) {
        all.ifigdrp(1, all.isyscnt) = kFigureDropStart;
        all.ifigdrp(2, all.isyscnt) = kFigureDropStart;
    }
    all.slopefac = static_cast<float>(all.msizept) * drv.slopeUnit * drv.elsys;
    if (all.isyscnt > 1) {
        if (all.lfigon != 0) figureDropLine(all.isyscnt - 1, " \\or%");
        raiseBarNumber();
        // Before breakTex, which relies on the key flag this may clear.
        if (movementPending()) movementBreak();
        breakTex();
        // The raised number was for this break only, so the usual height is written again after
        // it.
        if (drv.lraised) {
            drv.lraised = false;
            texWrite("\\def\\raisebarno{" + fmtTexInt(comsln.ibnraise, 1) + ".5\\internote}%");
        }
        comget.mvtbreak = 0;
    }
    if (comnotes.lbarrst != 0) {
        texWrite("\\startbarno1");
        comnotes.lbarrst = 0;
    }
    readNextFirstBar();
    // Reset only now, as raiseBarNumber above needed the level gathered in the old system.
    comsln.levupsl = 0;
    // The last system of a page sets the count to 0, so the next one becomes 1 and breakTex starts
    // a new page.
    if (drv.isyspage == comnotes.nsyspg(comnotes.ipage)) drv.isyspage = 0;
    if (slursBreak) linebreakties(false);
}

// Relies on the count as startSystem leaves it: on a page of four systems the marks fall at
// systems 1 and 3, the last having count 0.
void equalSpacingMarks() {
    if (drv.isyspage == 1) {
        texWriteEveryPass("\\starteq%");
    } else if (drv.isyspage == comnotes.nsyspg(comnotes.ipage) - 1) {
        texWriteEveryPass("\\endeq%");
    }
}

}  // namespace zvk
