// The bar-start TeX of the second pass.
#include "pass2/bar_start_tex.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/bar_layout.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/score_layout.hpp"
#include "common/spacing_function.hpp"
#include "common/stop.hpp"
#include "common/tex_body.hpp"
#include "pass2/beam_grouping.hpp"
#include "pass2/driver_state.hpp"
#include "pass2/meter_clef_macros.hpp"
#include "pass2/tex_assembly.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// Writes the TeX that stands between two bars and books the width it takes in the system's totals.
// takeBarStartWords has to run first: it copies the words of voice 1's first note into the driver
// state, and the two bar-start parts and barLineInSystem decide from those copies. Part one checks
// the room and writes clef changes, part two chooses the bar line and voltas. A left repeat at the
// start of a system is only noted in part two, in lrptnew, and written by leftRepeatAfterBreak.
constexpr float kRuleWidth = 0.4f;      // width of one bar rule, points
constexpr float kMbrestFactor = 0.55f;  // multibar-rest room, music sizes
constexpr float kKeyAccFactor = 0.24f;  // room per accidental of a key change, music sizes

bool movementPending() { return comget.mvtbreak != 0; }

// A bar line wider than a plain one: its extra width goes to the system.
void widerBarLine(const char* tex, float factor) {
    texWrite(tex);
    comask.sysfixw += comask.hdwidth * factor - kRuleWidth;
}

// Takes the largest room r needed after the last note of the lines and compares it with what the
// last segment offers. It also sets durlast and lclefst on the way; clefChanges reads lclefst, so
// this must run before it.
void roomCheck() {
    float r = 0.0f;
    // Before the piece's first bar no bar has ended: its own lines stand in.
    const bool nobarbefore = comnsp.nvmxprev(1) == 0;
    for (int s = 1; s <= all.nstaves; ++s) {
        const int nlines = nobarbefore ? commvl.nvmx(s) : comnsp.nvmxprev(s);
        for (int k = 1; k <= nlines; ++k) {
            const int v = nobarbefore ? commvl.ivmx(s, k) : comnsp.ivmxprev(s, k);
            float w = comnsp.spafter(v) * comask.hdwidth;
            if (all.ibarblk > 1) {
                const int entry = getField(all.iposbm(v, all.nnbar(v)), field::jposnt);
                comnsp.durlast(v) = all.durpos(entry);
            }
            // The clef flag is looked up only for the line whose voice number equals the staff
            // number; the other lines ask for their own room alone.
            if (v == s) {
                std::int32_t& mark = all.marknote(s, firstNoteOfBar(s));
                drv.lclefst(s) = drv.lclefbar && flagOn(mark, field::lclefch);
                if (drv.lclefst(s)) {
                    clearFlag(mark, field::lclefch);
                    // A clef asks for room only when the staff's last note is as long as the last
                    // segment's elemental duration, within 0.001.
                    if (std::fabs(comnsp.durlast(s) - comnsp.segdur(comnsp.nsegbar)) < 0.001f)
                        w += combmh.clefroom * comask.hdwidth;
                }
            }
            r = std::max(r, spfacs.wmargin * comask.hdwidth + w);
        }
    }
    const int last = comnsp.nsegbar;
    const float e = feon(comnsp.segdur(last) * drv.bar.sqzseg(last));
    // The points the last segment offers, less one head width: with ptperel1 2, e 3 and hdwidth 5,
    // a is 1, so an r of 4 is 3 points short.
    const float a = comask.ptperel1 * e - comask.hdwidth;
    // A positive gaftwid forces a hard space even where the notes have room enough.
    if ((r > a || comnsp.gaftwid > 0.0f) && !movementPending() && !drv.lmbrjust) {
        writeHardSpacePlaceholder();
        ++drv.nhspsys;
        if (r - a > comnsp.gaftwid - comask.ptperel1 * comnsp.gaftroom) {
            drv.hardroom.push_back(e);
            drv.hardfix.push_back(comask.hdwidth + r);
        } else {
            drv.hardroom.push_back(comnsp.gaftroom);
            drv.hardfix.push_back(comnsp.gaftwid + comask.hdwidth);
        }
        // The two lists grow together, one entry for each space counted in nhspsys, and the same
        // figures go to the system: fixed points to sysfixw, elastic space to syselused.
        comask.sysfixw += drv.hardfix.back();
        comask.syselused += drv.hardroom.back();
    }
}

void clefChanges() {
    for (int s = 1; s <= all.nstaves; ++s) {
        if (!drv.lclefst(s)) continue;
        std::string text = "\\znotes";
        // The separators of the staves below lead to staff s: staff 3 gets those of staves 1 and
        // 2.
        for (int t = 1; t < s; ++t) text += all.sepstaff(t);
        std::string macro;
        int len = 0;
        int nclef = 0;
        clefsym(all.marknote(s, firstNoteOfBar(s)), macro, len, nclef);
        if (!movementPending()) texWrite(text + macro.substr(0, static_cast<std::size_t>(len)) + "\\en%");
        // Called even while a movement break is pending; only the macro text above is held back
        // then.
        wsclef(s, comnotes.ninstr, comclefq.clefsymq, nclef);
    }
    texWrite("\\zvknewclefs");
}

// The room of the accidentals of a key change: their count.
int keyChangeAccidentals() {
    // Between sharps and flats both signatures count, so 2 to -3 gives 5; otherwise the larger one
    // does, so 4 to 1 gives 4.
    const int prev = comtop.keyprev;
    const int now = comtop.keynow;
    if ((prev < 0) != (now < 0) && prev != 0 && now != 0) return std::abs(prev - now);
    return std::max(std::abs(prev), std::abs(now));
}

std::string keyText() {
    return std::string(comtop.keynow < 0 ? "-" : "") + static_cast<char>('0' + std::abs(comtop.keynow) % 10);
}

bool multibarRestBar() { return all.ibarblk == comnotes.ibarmrst; }

// setmeter sets metnum to 0, so a test for a meter change has to come before this call.
void meterChangeNow() { setmeter(all.metnum, all.metden, combeam.ibmkind, drv.ngrpbar); }

}  // namespace

int firstNoteOfBar(int v) { return all.ibarblk <= 1 ? 1 : all.ipbarend(v, all.ibarblk - 1) + 1; }

void takeBarStartWords() {
    const int ip = firstNoteOfBar(1);
    drv.markbeg = all.marknote(1, ip);
    drv.ornbeg = all.iornflg(1, ip);
    drv.posbeg = all.iposbm(1, ip);
    // Kept apart from the note because barStartPartOne clears the flag in the store and still
    // needs the answer afterwards.
    drv.lclefbar = flagOn(drv.markbeg, field::lcleftm);
}

void barStartPartOne() {
    drv.lmbrjust = false;
    if (drv.lmbrlast) {
        if (drv.lclefbar) {
            // The new \mbrest replaces the third argument by the clef's room (11 points at music
            // size 20) and then restores the old macro, so it acts on one rest only.
            texWriteEveryPass("\\let\\mbrt\\mbrest\\def\\mbrest#1#2#3{%");
            texWriteEveryPass("\\mbrt{#1}{#2}{" + fmtTexFixed(kMbrestFactor * static_cast<float>(all.msizept), 4, 1) +
                              "}\\global\\let\\mbrest\\mbrt}%");
        }
        drv.lmbrlast = false;
        drv.lmbrjust = true;
    }
    // Set after the block above, so that a multibar rest affects the next bar start and not its
    // own.
    if (multibarRestBar()) drv.lmbrlast = true;
    if (!drv.lclefbar && comnsp.iendsp == 0) return;
    if (drv.lclefbar) clearFlag(all.marknote(1, firstNoteOfBar(1)), field::lcleftm);
    roomCheck();
    if (drv.lclefbar) clefChanges();
}

void barStartPartTwo() {
    // 'E' means that no letter is carried over; while a movement break is pending the letter stays
    // for a later call.
    if (!movementPending() && comget.rptfq2 != 'E') {
        switch (comget.rptfq2) {
            case 'D': setFlag(drv.markbeg, field::lrepdd); break;
            case 'r': setFlag(drv.markbeg, field::lrepr); break;
            case 'd': setFlag(drv.markbeg, field::ldblbar); break;
            case 'b': setFlag(drv.markbeg, field::lrepb); break;
            default:
                consoleWrite("\n");
                consoleLine(std::string("Illegal symbol with \"R\" at end of input block:") + comget.rptfq2);
                stop1();
        }
        comget.rptfq2 = 'E';
    }
    const bool lrepl = flagOn(drv.markbeg, field::lrepl);
    const bool lrepr = flagOn(drv.markbeg, field::lrepr);
    const bool ldblbar = flagOn(drv.markbeg, field::ldblbar);
    // Repeats and the plain double bar win over lrepdd and lrepz, which are looked at only when
    // none of the three is set.
    if (!lrepl && !lrepr && !ldblbar) {
        if (flagOn(drv.markbeg, field::lrepdd)) {
            widerBarLine("\\setdoubleBAR", spfacs.wdblbar2);
        } else if (flagOn(drv.ornbeg, field::lrepz)) {
            if (!movementPending()) {
                texWrite("\\setzalaligne");
            } else {
                comget.rptfq2 = 'z';
            }
            // The line set here takes no rule, so the width of one comes off the system's fixed
            // width.
            comask.sysfixw -= kRuleWidth;
        }
    } else {
        // At the start of a system the left repeat waits for the break, and only a right repeat or
        // double bar is written here. Inside a system it is written now, joined with a right
        // repeat if there is one, and it displaces a double bar.
        drv.lrptnew = lrepl && comask.newsysbar == 1;
        if (!lrepl || drv.lrptnew) {
            if (lrepr) {
                widerBarLine("\\setrightrepeat", spfacs.wrepeat);
            } else if (ldblbar) {
                widerBarLine("\\setdoublebar", spfacs.wdblbar);
            }
        }
        if (lrepl && comask.newsysbar == 0) {
            if (!lrepr) {
                widerBarLine("\\setleftrepeat", spfacs.wrepeat);
            } else {
                widerBarLine("\\setleftrightrepeat", static_cast<float>(spfacs.lrptwid));
            }
        }
    }
    // The end comes before the beginning, so a bar start that closes one volta and opens another
    // leaves lvoltaon true.
    if (flagOn(drv.markbeg, field::lvoltae)) {
        texWrite(flagOn(drv.markbeg, field::lvoltcl) ? "\\endvoltabox" : "\\endvolta");
        drv.lvoltaon = false;
    }
    if (flagOn(drv.markbeg, field::lvoltab)) {
        const int n = ++comgrace.nvolta;
        const std::string& volta = comgrace.voltaq(n);
        const std::size_t blank = volta.find(' ');
        // The text ends at the first blank, or is taken whole without one; a single character
        // needs no braces, so "1" gives \Setvolta1 and "1,2" gives \Setvolta{1,2}.
        const std::string text = volta.substr(0, blank);
        texWrite(text.size() == 1 ? "\\Setvolta" + text + "%" : "\\Setvolta{" + text + "}%");
        drv.lvoltaon = true;
    }
}

void barLineInSystem() {
    const bool keychange = flagOn(drv.posbeg, field::lkeychg);
    const float size = static_cast<float>(all.msizept);
    // A metnum of 0 means no meter change. In each branch that sets it, xmbr is the room a
    // multibar rest must leave: three accidentals at size 20 take 14.4 points, or 25.4 with a
    // meter as well.
    if (keychange && all.metnum == 0) {
        texWrite("\\xbar\\addspace{-\\afterruleskip}\\generalsignature{" + keyText() + "}%");
        texWrite("\\zchangecontext\\addspace{-.5\\afterruleskip}%");
        if (multibarRestBar()) comgrace.xmbr = kKeyAccFactor * static_cast<float>(keyChangeAccidentals()) * size;
    } else if (keychange) {
        meterChangeNow();
        wgmeter(all.metnump, all.metdenp);
        texWrite("\\generalsignature{" + keyText() + "}\\xchangecontext%");
        if (multibarRestBar())
            comgrace.xmbr = (kKeyAccFactor * static_cast<float>(keyChangeAccidentals()) + kMbrestFactor) * size;
    } else if (all.metnum > 0) {
        // The beam kind and group count change even when a pending movement break keeps the
        // meter's TeX from being written.
        meterChangeNow();
        if (!movementPending()) {
            wgmeter(all.metnump, all.metdenp);
            if (all.metdenp > 0) {
                texWrite("\\newtimes0%");
                if (multibarRestBar()) comgrace.xmbr = kMbrestFactor * size;
            } else {
                texWrite("\\xbar");
            }
        }
    } else {
        texWrite("\\xbar");
    }
}

void leftRepeatAfterBreak() {
    if (!drv.lrptnew) return;
    texWrite("\\advance\\barno-1\\leftrepeat");
    // Cleared once written, so that the next system does not repeat the sign.
    drv.lrptnew = false;
}

}  // namespace zvk
