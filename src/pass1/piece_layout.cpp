// Dividing the measured bars into systems and pages, and handing the layout on.
#include "pass1/piece_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/pass1_layout.hpp"
#include "common/records/pass1_state.hpp"
#include "common/stop.hpp"
#include "pass1/handover_writer.hpp"
#include "pass1/system_elasticity.hpp"

namespace zvk {

namespace {

// Turns the measured bars into systems and pages and sends the result out through the hand-over
// writer. layoutPiece settles and checks the totals, closes the break tables with end entries,
// writes the head, and then lays out first the pages and after them the systems. The steps share
// and rewrite the break tables, npages and nsyst, so they cannot be reordered. A failed check ends
// the run, which lets the later steps divide by group sizes and index by system without testing
// again.
constexpr float kWkeysig = 0.28f;   // per accidental of a key signature, units of the music size
constexpr float kWclef = 0.8f;      // a clef
constexpr float kWtimesig = 0.72f;  // a time signature
constexpr int kTlinst = 1;          // title lines: instrument names
constexpr int kTltitle = 2;         //   the title
constexpr int kTlcomp = 4;          //   the composer

std::string count(int n, const char* what) {
    return fmtNum(n) + " " + what + (n == 1 ? "" : "s");
}

[[noreturn]] void refuse(const std::string& text) {
    printl(text);
    stop1();
}

// With no page count in the header, nsyst means bars per system: the
// systems and pages follow from the bars and the staves.
void countSystemsAndPages(int ibarcnt, int nv1) {
    if (compage.nsyst == 0) {
        consoleLine("When npages=0, must set nsyst=bars/syst, not 0");
        stop1();
    }
    // Rounds up: 17 bars at 4 per system give 16 / 4 + 1 = 5 systems.
    compage.nsyst = (ibarcnt - 1) / compage.nsyst + 1;
    // Stays at one system per page for more than seven staves.
    int spp = 1;
    if (nv1 <= 1) {
        spp = 12;
    } else if (nv1 == 2) {
        spp = 7;
    } else if (nv1 == 3) {
        spp = 5;
    } else if (nv1 == 4) {
        spp = 3;
    } else if (nv1 <= 7) {
        spp = 2;
    }
    // Rounds up in the same way: 5 systems of four staves, at 3 per page, need 4 / 3 + 1 = 2
    // pages.
    compage.npages = (compage.nsyst - 1) / spp + 1;
}

void checkSystemCount(int ibarcnt) {
    if (compage.nsyst > ibarcnt) {
        consoleWrite("\n");
        consoleLine("nsyst,ibarcnt:" + fmtInt(compage.nsyst, 5) + fmtInt(ibarcnt, 5));
        consoleLine("There are more systems than bars.");
        logLine(" nsyst,ibarcnt:" + fmtInt(compage.nsyst, 5) + fmtInt(ibarcnt, 5));
        logLine(" There are more systems than bars.");
        stop1();
    }
    // Reached with nsyst no larger than the bar count, so a piece without bars and with nsyst 0
    // ends here.
    if (compage.nsyst < 1) refuse("There are no bars to lay out.");
    if (compage.nsyst > kMaxSystems) {
        refuse("Too many systems: " + fmtNum(compage.nsyst) + ", at most " + fmtNum(kMaxSystems) + " can be laid out.");
    }
    if (compage.npages > kMaxPages) {
        refuse("Too many pages: " + fmtNum(compage.npages) + ", at most " + fmtNum(kMaxPages) + " can be laid out.");
    }
}

// Adds the end entries of the break tables and checks that every group of
// systems has bars and every group of pages has systems to lay out.
void closeBreakTables(int ibarcnt, bool automatic) {
    // Computed totals may turn out smaller than a break forced in the input. The test must come
    // before the end entries are added, since these lie one past the totals and would fail it.
    if (automatic) {
        for (int k = 1; k <= compage.nlinebrk; ++k) {
            if (compage.isyslbrk(k) > compage.nsyst) {
                refuse("Forced line break at system " + fmtNum(compage.isyslbrk(k)) + ", but the piece has only " +
                       count(compage.nsyst, "system") + ".");
            }
        }
        for (int j = 1; j <= compage.npagebrk; ++j) {
            if (compage.ipagpbrk(j) > compage.npages) {
                refuse("Forced page break at page " + fmtNum(compage.ipagpbrk(j)) + ", but the piece has only " +
                       count(compage.npages, "page") + ".");
            }
        }
    }
    const int nl = ++compage.nlinebrk;
    // The end entries point one past the last bar and system, so group k runs from entry k - 1 up
    // to just before entry k. With 20 bars, 5 systems and a break at bar 9 for system 3, the
    // groups are bars 1 to 8 on systems 1 and 2, and bars 9 to 20 on systems 3 to 5.
    compage.ibarlbrk(nl) = ibarcnt + 1;
    compage.isyslbrk(nl) = compage.nsyst + 1;
    const int np = ++compage.npagebrk;
    compage.ipagpbrk(np) = compage.npages + 1;
    compage.isyspbrk(np) = compage.nsyst + 1;

    for (int k = 1; k <= nl; ++k) {
        const int isys0 = compage.isyslbrk(k - 1);
        const int isys1 = compage.isyslbrk(k);
        // Entry 0 is system 1, so a break forced at system 1 fails here as well as one out of
        // order.
        if (isys1 <= isys0) {
            refuse("Forced line break at system " + fmtNum(isys1) +
                   ": line breaks must start systems after system 1, in increasing order.");
        }
        const int nbars = compage.ibarlbrk(k) - compage.ibarlbrk(k - 1);
        // nbars is negative when the breaks' bars run backwards; the message then shows 0.
        if (nbars < isys1 - isys0) {
            refuse("Systems " + fmtNum(isys0) + " to " + fmtNum(isys1 - 1) + " would get only " + count(std::max(nbars, 0), "bar") +
                   ": every system needs at least one.");
        }
    }
    for (int j = 1; j <= np; ++j) {
        const int ipag0 = compage.ipagpbrk(j - 1);
        const int ipag1 = compage.ipagpbrk(j);
        if (ipag1 <= ipag0) {
            refuse("Forced page break at page " + fmtNum(ipag1) +
                   ": page breaks must start pages after page 1, in increasing order.");
        }
        const int nsys = compage.isyspbrk(j) - compage.isyspbrk(j - 1);
        // Together with the test above this gives each page group at least one page and each page
        // at least one system, which the divisions in layoutPages rely on.
        if (nsys < ipag1 - ipag0) {
            refuse("Pages " + fmtNum(ipag0) + " to " + fmtNum(ipag1 - 1) + " would get only " + count(std::max(nsys, 0), "system") +
                   ": every page needs at least one.");
        }
    }
}

// The vertical layout of every page, one recpage each.
void layoutPages(bool lclefgap, int lfigon1) {
    const float musicsize = static_cast<float>(commus.musicsize);
    // Heights are counted in quarters of the music size: a page height of 740 at size 20 becomes
    // 148.
    const float htpage = compage.pageht1 * 4.0f / musicsize;
    // k is the line-break group of the current system. It starts before entry 0, whose system is
    // 1, so the first system moves it to 0.
    int k = -1;
    int isysdone = 0;
    for (int j = 1; j <= compage.npagebrk; ++j) {
        const int npagegrp = compage.ipagpbrk(j) - compage.ipagpbrk(j - 1);
        const int nsysgrp = compage.isyspbrk(j) - compage.isyspbrk(j - 1);
        compage.npages = npagegrp;
        compage.nsyst = nsysgrp;
        // q is the larger number of systems per page, and the first nshort pages get one less. For
        // 11 systems on 4 pages q is 3 and nshort is 12 - 11 = 1, so the pages hold 2, 3, 3 and 3.
        const int q = (nsysgrp - 1) / npagegrp + 1;
        const int nshort = npagegrp * q - nsysgrp;
        for (int p = 1; p <= npagegrp; ++p) {
            const int nsyspage = p <= nshort ? q - 1 : q;
            int ngapstaff = 0;
            for (int i = 1; i <= nsyspage; ++i) {
                const int s = ++isysdone;
                if (compage.isyslbrk(k + 1) == s) ++k;
                ngapstaff += compage.nvm1lbrk(k);
            }
            float httitles = 0.0f;
            float gltitles = 0.0f;
            const int ititlines = c1omget.ititlines;
            if (p == 1 && ititlines > 0) {
                // The title lines are bits of one number, so 5 means instrument names and composer
                // without a title.
                if ((ititlines & kTlinst) != 0) {
                    httitles += cblock.htinst * 4.0f / musicsize;
                    gltitles += cblock.gluinst;
                }
                if ((ititlines & kTltitle) != 0) {
                    httitles += cblock.httitle * 4.0f / musicsize;
                    gltitles += cblock.glutitle;
                }
                if ((ititlines & kTlcomp) != 0) {
                    httitles += cblock.htcomp * 4.0f / musicsize;
                    gltitles += cblock.glucomp;
                } else {
                    // Without a composer glutitle stands in for glucomp, so a title alone counts
                    // it twice.
                    gltitles += cblock.glutitle;
                }
            }
            const float fsys = static_cast<float>(nsyspage);
            const float fgaps = static_cast<float>(ngapstaff);
            const float glueunits = fsys + gltitles - 1.0f + cblock.gluetop + cblock.gluebot;
            // Each staff is 4 units high, and a page has as many staves as gaps and systems
            // together: 3 systems of four staves have 9 + 3 = 12 staves, which take 48 units.
            float htavail = htpage - httitles - 4.0f * static_cast<float>(ngapstaff + nsyspage) -
                            static_cast<float>(nsyspage - 1) * cblock.sysgap;
            if (lclefgap) htavail -= static_cast<float>(nsyspage - 1) * cblock.sysgapt;
            if (ititlines == 0 && c1omget.hdrgiven) htavail -= cblock.hthdr;
            if (lfigon1 == 1) htavail -= fsys * cblock.htfigs;
            // Solves two conditions at once: the staff gap is stafbase + stafslope * gluval, and
            // all staff gaps plus all glue units fill htavail. With htavail 100, 10 gaps, 5 glue
            // units, base 5 and slope 0.5, denom is 10, gluval 5 and stafgap 7.5, and 10 * 7.5 + 5
            // * 5 is 100 again.
            const float denom = cblock.stafslope * fgaps + glueunits;
            const float gluval = (htavail - cblock.stafbase * fgaps) / denom;
            const float stafgap = (cblock.stafbase * glueunits + cblock.stafslope * htavail) / denom;
            float factor = compage.stafac;
            // A factor for the first page is used once and then dropped, so the next page goes
            // back to stafac.
            if (j == 1 && p == 1 && compage.stafac1 > 0.0f) {
                factor = compage.stafac1;
                compage.stafac1 = -1.0f;
            }
            // On an overfull page gluval can be negative, and the space above the first system is
            // then held at 0. Adding the staff's own height of 4 turns the gap into a distance
            // from staff to staff.
            writeRecpage(nsyspage, std::max(0.0f, cblock.gluetop * gluval), (stafgap + 4.0f) * factor);
            // Cleared after the first page, because p is 1 again in each later page group and
            // would otherwise reserve the title space anew.
            c1omget.ititlines = 0;
            c1omget.hdrgiven = false;
        }
    }
    // The loop leaves nsyst at the count of the last page group; the end entry less one is the
    // total for the piece, which layoutSystems needs.
    compage.nsyst = compage.isyspbrk(compage.npagebrk) - 1;
}

// Bars, widths and spacing of every system, one recsysbar and recsystem each.
// Bar counts given from outside (the line-break optimiser's) must divide the
// piece: every system at least one bar, all together the bars of the piece.
void checkGivenBarCounts(const SystemTable& nbarpsys, int nsyst, int ibarcnt) {
    int sum = 0;
    for (int s = 1; s <= nsyst; ++s) {
        if (nbarpsys(s) < 1) refuse("System " + fmtNum(s) + " was given " + fmtNum(nbarpsys(s)) + " bars");
        sum += nbarpsys(s);
    }
    // A larger sum would send the system ends past the measured bars, and a smaller one would
    // leave bars without a system.
    if (sum != ibarcnt)
        refuse("The systems were given " + fmtNum(sum) + " bars, but the piece has " + fmtNum(ibarcnt));
}

void layoutSystems(bool isfirst, SystemTable& nbarpsys, const Pass1Piece& piece) {
    if (!isfirst) checkGivenBarCounts(nbarpsys, compage.nsyst, c1omnotes.ibarcnt);
    const int ibarcnt = c1omnotes.ibarcnt;
    const float musicsize = static_cast<float>(commus.musicsize);
    const float aftrule1 = c1ommvl.aftrule1;
    Table<float, 1, kPieceBarSlots, "elcum"> elcum;
    Table<int, 1, kSystemSlots, "nbarbef"> nbarbef;
    Table<float, 1, kSystemSlots, "elsysbar"> elsysbar;

    // elcum(i + 1) is the length of bars 1 to i, so a span is a difference of two entries. Bars of
    // 10, 12 and 9 give 0, 10, 22 and 31, and bars 2 and 3 together are 31 - 10 = 21.
    elcum(1) = 0.0f;
    if (ibarcnt >= 1) elcum(2) = piece.elbars(1);
    for (int i = 2; i <= ibarcnt; ++i) elcum(i + 1) = elcum(i) + piece.elbars(i);

    // Unlike in layoutPages, k is the entry that ends the current group, so it starts at 1 and
    // moves on when a system reaches it.
    int k = 1;
    int m = 0;
    int e = 1;
    float wspcur = -1.0f;
    nbarbef(1) = 0;
    const int nsyst = compage.nsyst;
    for (int s = 1; s <= nsyst; ++s) {
        if (compage.isyslbrk(k) == s) ++k;
        if (compage.nmovbrk > 0 && m < compage.nmovbrk && compage.isysmov(m + 1) == s) ++m;
        // m stays at the last movement break reached, so the system is compared again to tell
        // whether it opens that movement.
        const bool movstart = compage.nmovbrk >= 1 && m >= 1 && compage.isysmov(m) == s;
        const int b0 = nbarbef(s);
        const float elstart = s == 1 ? 0.0f : elcum(b0 + 1);

        if (isfirst) {
            const float elgroup = elcum(compage.ibarlbrk(k)) - elstart;
            // Includes system s itself.
            const int nsysleft = compage.isyslbrk(k) - s;
            float targetel = 0.0f;
            if (s == 1) {
                const float indent = c1omget.sysindent1;
                // The indentation is a fraction of the line, so the group fills its systems less
                // that fraction and the first one gets the shortened share. A length of 100 on 4
                // systems with 0.2 gives 100 / 3.8 * 0.8, about 21.1, and leaves about 26.3 for
                // each of the others.
                targetel = elcum(compage.ibarlbrk(1)) / (static_cast<float>(compage.isyslbrk(1) - 1) - indent) *
                           (1.0f - indent);
            } else if (movstart) {
                const float indent = compage.indmov(m);
                targetel = elgroup / (static_cast<float>(nsysleft) - indent) * (1.0f - indent);
            } else {
                // Taken afresh from what is left of the group, so a system that came out long or
                // short is evened out over the rest.
                targetel = elgroup / static_cast<float>(nsysleft);
            }
            // Keep one bar for each later system of the group.
            const int ilastmax = std::min(ibarcnt, compage.ibarlbrk(k) - nsysleft);
            // Bars are added while each brings the system nearer to the target, and a tie keeps
            // the shorter system. For a target of 21 and bars of 10, 8 and 6 the distances are 11,
            // 3 and 3, so the system takes two bars.
            int ilast = b0 + 1;
            float diff = std::fabs(targetel - piece.elbars(b0 + 1));
            for (int c = b0 + 2; c <= ilastmax; ++c) {
                const float diffc = std::fabs(targetel - (elcum(c + 1) - elstart));
                if (!(diffc < diff)) break;
                ilast = c;
                diff = diffc;
            }
            nbarbef(s + 1) = ilast;
            nbarpsys(s) = ilast - b0;
        } else {
            nbarbef(s + 1) = b0 + nbarpsys(s);
        }
        const int nb = nbarpsys(s);
        const int ilastbar = nbarbef(s + 1);
        elsysbar(s) = elcum(ilastbar + 1) - elstart;
        writeRecsysbar(b0 + 1);

        const int kcur0 = e == 1 ? comkeys.ikeyini : comkeys.keysig1(e);
        int kcur = kcur0;
        // wfixsys is in units of the music size, so plain lengths are divided by musicsize before
        // they are added. Each system starts with a clef and the key in force.
        float wfixsys = static_cast<float>(std::abs(kcur)) * kWkeysig + kWclef + 2.0f / musicsize;
        float elkeys = 0.0f;
        // e is kept from system to system, so a key change is counted once, in the system that
        // holds its bar.
        while (e < comkeys.nkeys1 && comkeys.ibarkey1(e + 1) <= ilastbar) {
            ++e;
            const int knew = comkeys.keysig1(e);
            // Room for the largest of the change, the old key and the new: from 3 to -2 takes 5
            // accidentals, from 3 to 1 takes 3.
            const int nacc = std::max({std::abs(knew - kcur), std::abs(kcur), std::abs(knew)});
            wfixsys += static_cast<float>(nacc) * kWkeysig;
            elkeys += aftrule1 / 2.0f;
            if (comkeys.ibarkey1(e) < ilastbar && comkeys.keymidbar1(e) == 0) elkeys -= 1.0f;
            kcur = knew;
        }
        if (s == nsyst) wfixsys += 4.5f / musicsize;
        if (s == 1) wfixsys += kWtimesig;
        for (int i = b0 + 1; i <= ilastbar; ++i) {
            if (piece.mtrbar(i) == 1) wfixsys += kWtimesig;
            wfixsys += c1omnotes.shftbar1(i) / musicsize;
        }

        float linewidth = compage.pagewid1;
        if (s == 1) {
            linewidth = compage.pagewid1 * (1.0f - c1omget.sysindent1);
        } else if (movstart) {
            linewidth = compage.pagewid1 * (1.0f - compage.indmov(m));
        }
        SystemSpace sys;
        sys.ibarfirst = b0 + 1;
        sys.nbars = nb;
        // What remains for the elastic space: a line of 500 at size 20 with wfixsys 2 and 5 bars
        // leaves 500 - 40 - 2 = 458.
        sys.wdispsys = linewidth - musicsize * wfixsys - 0.4f * static_cast<float>(nb);
        sys.elsysbar = elsysbar(s);
        sys.elkeys = elkeys;
        const SystemSpacing spacing = systemElasticity(sys, wspcur);

        c1omget.sysindent1 = movstart ? compage.indmov(m) : 0.0f;
        writeRecsystem(spacing.ptperel1, nb, spacing.elsys, wfixsys, c1omget.sysindent1, comeon.flatexp,
                       comeon.flatscal);
    }
}

}  // namespace

void layoutPiece(const std::string& jobnameq, int lenjob, bool isfirst, SystemTable& nbarpsys,
                 const Pass1Piece& piece) {
    const int ibarcnt = c1omnotes.ibarcnt;
    // Remembered before countSystemsAndPages fills in npages, as closeBreakTables still has to
    // know that the totals were computed.
    const bool automatic = compage.npages == 0;
    if (automatic) countSystemsAndPages(ibarcnt, a1ll.nv1);
    checkSystemCount(ibarcnt);
    closeBreakTables(ibarcnt, automatic);
    writeHandoverHead(jobnameq, lenjob);
    layoutPages(piece.lclefgap, piece.lfigon1);
    layoutSystems(isfirst, nbarpsys, piece);
    finishHandover(piece.lfigon1);
}

}  // namespace zvk
