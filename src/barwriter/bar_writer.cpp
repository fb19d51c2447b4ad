// The bar writer: one bar as MusiXTeX note groups, segment by segment and staff by staff, and the state it leaves for the next bar.
#include "barwriter/bar_writer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "attachments/grace.hpp"
#include "attachments/marks.hpp"
#include "barwriter/bar_call.hpp"
#include "barwriter/bar_text.hpp"
#include "barwriter/extra_space.hpp"
#include "barwriter/tex_line.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/bar_layout.hpp"
#include "common/records/bar_requests.hpp"
#include "common/records/bar_writer_state.hpp"
#include "common/records/beam_state.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/score_layout.hpp"
#include "common/records/system_sums.hpp"
#include "common/spacing_function.hpp"
#include "common/stop.hpp"
#include "common/tex_body.hpp"
#include "common/text.hpp"
#include "midi/midi_events.hpp"
#include "pass2/meter_clef_macros.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

BarWriter standIn = nullptr;

// Bit 4 of the ornament word; writeSegment tests it only on the first voice's note that opens a
// segment.
constexpr BitField kOrnSegno{1, 4};
constexpr BitField kAccidentalCode{3, 0};

std::string bs(const char* name) { return std::string(1, all.bslash) + name; }

// Text and length travel together: lentexln says how much of texlineq counts, so code that sets
// the text directly must set the length too.
void add(const std::string& piece) {
    addstr(piece, barcall.texlineq, barcall.lentexln);
}

// The zvk:: qualifier is needed: unqualified, the name would find this one-argument wrapper and
// not the four-argument function it forwards to.
inline void addMacro(std::string_view name) { zvk::addMacro(all.bslash, name, barcall.texlineq, barcall.lentexln); }

void addChar(char c) { addstr(std::string_view(&c, 1), barcall.texlineq, barcall.lentexln); }

// Resets what must not leak from the previous bar. Beam, pre-scan, request and figure counters
// start at 1 because their tables are 1-based; the two mid-bar times start at -1 because 0 is a
// valid time.
void barStart() {
    for (int iv = 1; iv <= all.nstaves; ++iv) {
        for (int k = 1; k <= commvl.nvmx(iv); ++k) {
            const int ivx = commvl.ivmx(iv, k);
            all.ibmcur(ivx) = 1;
            all.lbmopen(ivx) = 0;
            comxtup.lxtupon(ivx) = 0;
            comdraw.lbmvisible(ivx) = 1;
            barcall.kbmscan(ivx) = 1;
            barcall.inbmscan(ivx) = 0;
            barwork.nlevused(ivx) = 0;
            barcall.kask(ivx) = 1;
            barcall.restq(ivx).clear();
            barcall.lenrest(ivx) = 0;
            barcall.gaftwidv(ivx) = 0.0f;
            barcall.gaftroomv(ivx) = 0.0f;
        }
        barwork.clefshft(iv) = 0.0f;
    }
    comas1.clear();
    barcall.kfig(1) = 1;
    barcall.kfig(2) = 1;
    barcall.clefseg = false;
    barcall.centredrest = false;
    barcall.itrpt = -1;
    barcall.itkey = -1;
    barcall.texlineq.clear();
    barcall.lentexln = 0;
}

// The segno line of a segment that the first voice's note opens with a segno.
void segnoLine() {
    // The line is built apart from barcall's and written at once, so it stands before the
    // segment's notes. A height of 5 gives "\segnoo59", a height of 12 gives "\segnoo{12}9",
    // repeated for each staff after its separator.
    const std::string h = segnoHeight(comgrace.lsegno);
    std::string line = bs("znotes") + bs("segnoo") + h + "9";
    for (int iv = 2; iv <= all.nstaves; ++iv) line += all.sepstaff(iv - 1) + bs("segnoo") + h + "9";
    texWrite(line + bs("en"));
}

// The lcleftm flag on the segment's first entry decides for the whole segment: without it no entry
// is searched for lclefch. The new clefs are set first and "\zvknewclefs" follows once for all of
// them; clefseg tells the rest of the segment's writing that this happened.
void clefChangesInBar(int iseg, const BarArrays& bar, int ninstr, ClefTable& clefsymq) {
    barcall.clefseg = false;
    const int j0 = bar.ndxsegbeg(iseg);
    if (!flagOn(all.marknote(all.ivxpos(j0), all.ippos(j0)), field::lcleftm)) return;
    for (int j = j0; j <= bar.ndxsegend(iseg); ++j) {
        const std::int32_t mark = all.marknote(all.ivxpos(j), all.ippos(j));
        if (flagOn(mark, field::lclefch))
            wsclef(staffOfVoice(all.ivxpos(j)), ninstr, clefsymq, getField(mark, field::iclefnew));
    }
    texWrite(bs("zvknewclefs"));
    barcall.clefseg = true;
}

// The repeats, double bar and key change inside the bar, at the first voice's
// note ip that opens a later segment.
void midBarLines(int ip) {
    // Voice 1 alone carries these flags, so ip must be an index into voice 1.
    const std::int32_t mark = all.marknote(1, ip);
    const bool lrepl = flagOn(mark, field::lrepl);
    const bool lrepr = flagOn(mark, field::lrepr);
    if (lrepl || lrepr || flagOn(mark, field::ldblbar) || flagOn(mark, field::lrepdd)) {
        // The bar line macros count a bar; taking one off first keeps the bar number unchanged by
        // a line drawn inside the bar.
        texWrite(bs("advance") + bs("barno-1%"));
        const float hd = comask.hdwidth;
        // Both repeats together need a single macro of their own width, so this case must come
        // before the two single ones. The repeat cases add their width to the system's fixed
        // width; the double bar adds none.
        if (lrepl && lrepr) {
            texWrite(bs("leftrightrepeat"));
            comask.sysfixw += static_cast<float>(spfacs.lrptwid) * hd;
        } else if (lrepl) {
            texWrite(bs("leftrepeat"));
            comask.sysfixw += spfacs.wrepeat * hd;
        } else if (lrepr) {
            texWrite(bs("rightrepeat"));
            comask.sysfixw += spfacs.wrepeat * hd;
        } else if (flagOn(mark, field::ldblbar)) {
            texWrite(bs("doublebar"));
        } else {
            // Reached when lrepdd stands without either repeat or the plain double bar; the run
            // ends here.
            consoleLine("Unexpected mid-bar repeat command R*");
            stop1();
        }
        // Space after a bar line was counted as elastic space of the system, and a line inside the
        // bar gives it back.
        comask.syselused -= comask.aftrule;
    }
    if (flagOn(all.iposbm(1, ip), field::lkeychg)) {
        // The sign is written apart from the digit: keynow -3 gives "\generalsignature{-3}%" and 2
        // gives "\generalsignature{2}%".
        texWrite(bs("generalsignature{") + (comtop.keynow < 0 ? "-" : "") +
                 static_cast<char>('0' + std::abs(comtop.keynow) % 10) + "}%");
        texWrite(bs("zchangecontext") + bs("addspace{-.5") + bs("afterruleskip}%"));
    }
}

// The texts above the top staff, at its first voice.
void headerTexts() {
    // A level of 0 means no header is waiting, so setting it to 0 after writing keeps later
    // segments from repeating the text. At the first bar of a system after the first, the level is
    // recomputed from the bar number's raise, so that the header clears it; the offset is added in
    // either case.
    if (comhead.ihdlev > 0) {
        if (comask.newsysbar != 0 && all.isyscnt > 1) comhead.ihdlev = comsln.ibnraise + comsln.ibnextra + 15;
        comhead.ihdlev += comhead.ihdoff;
        add(bs("zcharnote{") + fmtTexInt(comhead.ihdlev, 2) + "}{" + bs("bigfont") + bs("kern-30pt "));
        add(comhead.headq.substr(0, static_cast<std::size_t>(lenstr(comhead.headq))) + "}");
        comhead.ihdlev = 0;
    }
    if (comhead.ilowtxt != 0) {
        add(bs("zcharnote{-6}{") + bs("tempo") + bs("kern-10pt ") +
            comhead.lowtxtq.substr(0, static_cast<std::size_t>(lenstr(comhead.lowtxtq))) + "}");
        comhead.ilowtxt = 0;
    }
}

// Returns 1 or 2 for the voice that carries that figure line and 0 for none; callers must test for
// 0 before indexing the figure tables, which start at 1.
int figureLineOf(int ivx) {
    if (all.lfigon == 0) return 0;
    if (ivx == 1) return 1;
    if (ivx == comfig.ivxfigb) return 2;
    return 0;
}

// Accidentals of the voice's last note that sound on into the next bar.
void carryAccidentals(int ivx, int iv, int k, int ip) {
    // Carried accidentals are kept per MIDI channel, one per level, and the first one stored for a
    // level wins. The order below therefore matters: the note's own accidental, then those of its
    // chord notes, then those set earlier in the bar, which only fill levels still without one.
    const int t = commidi.ichanline(iv, k);
    auto carry = [&](int level, int shift) {
        for (int n = 1; n <= comslm.nacctie(t); ++n) {
            if (comslm.lacctie(t, n) == level) return;
        }
        const int n = ++comslm.nacctie(t);
        comslm.lacctie(t, n) = level;
        comslm.isfttie(t, n) = shift;
    };
    const int level = all.levnote(ivx, ip);
    const int code = getField(all.iaccflg(ivx, ip), kAccidentalCode);
    if (code > 0) carry(level, iashft(code));
    const bool chord = flagOn(all.iposbm(ivx, ip), field::lchord) && commidi.iscrdacc;
    if (chord) {
        // The chord's range is taken from comtrill as it stands, not looked up from ivx and ip, so
        // this has to run while that range still belongs to the voice's last note. The test c >= 1
        // skips an unset range.
        for (int c = comtrill.icrdfirst; c <= comtrill.icrdlast && c >= 1; ++c) {
            const int cc = getField(comtrill.icrdword(c), field::crdaccode);
            if (cc > 0) carry(getField(comtrill.icrdword(c), field::crdlev), iashft(cc));
        }
    }
    // An accidental from earlier in the bar is carried only if the last note, or a note of its
    // chord, sits on the same level.
    for (int s = 1; s <= commidi.naccbar(t); ++s) {
        const int lev = commidi.laccbar(t, s);
        bool match = lev == level;
        if (chord) {
            for (int c = comtrill.icrdfirst; c <= comtrill.icrdlast && c >= 1 && !match; ++c)
                match = getField(comtrill.icrdword(c), field::crdlev) == lev;
        }
        if (match) carry(lev, commidi.isftbar(t, s));
    }
}

// Sets spafter, the space the voice's last note needs before the bar line. Flags and stems matter
// only when that note lasts exactly the final segment. In 64ths, a lone stem-up eighth (8) gets
// wflag, an undotted stem-up half (32) gets wbarend, and an undotted whole (64) gets nothing.
void endOfBarVoice(int ivx, int iv, int k, const BarArrays& bar) {
    const float tol = comtol.comptol;
    const int ip = all.nnbar(ivx);
    const int entry = getField(all.iposbm(ivx, ip), field::jposnt);
    const float d = all.durpos(entry);
    const float s = comnsp.segdur(comnsp.nsegbar);
    float& spafter = comnsp.spafter(ivx);
    spafter = 0.0f;
    const bool dotted = isdotted(all.lennote, ivx, ip);
    const bool up = udqq(all.levnote(ivx, ip), ncmid(iv, ip), all.marknote(ivx, ip), commvl.nvmx(iv), ivx,
                         all.nstaves) == 'u';
    if (std::fabs(d - s) < tol) {
        // Below 16, a quarter, the note has a flag or a beam. The note that ends the voice's last
        // beam has no flag, so undotted it needs only wbarend; a dot still takes wflag.
        if (s < 16.0f - tol) {
            const bool flagged = (!flagOn(all.irestflg(ivx, ip), field::lrest) && up) || dotted;
            if (flagged) {
                if (bar.nbeamgrp(ivx) == 0) {
                    spafter = spfacs.wflag;
                } else if (all.ipbmlst(ivx, bar.nbeamgrp(ivx)) == ip) {
                    spafter = dotted ? spfacs.wflag : spfacs.wbarend;
                } else {
                    spafter = spfacs.wflag;
                }
            }
        } else if (dotted) {
            spafter = spfacs.wflag;
        } else if (d < 64.0f && up) {
            spafter = spfacs.wbarend;
        }
    }
    // A head shifted to the right replaces the value found above and applies whatever the note's
    // length.
    if (flagOn(all.irestflg(ivx, ip), field::lheadr)) spafter = spfacs.wchdshift;
    if (spafter > 0.0f) comnsp.iendsp = 1;
    if (commidi.ismidion) carryAccidentals(ivx, iv, k, ip);
}

// The order of steps fixes the order of output: segno, clef and mid-bar lines go straight to TeX,
// while the note group grows in barcall.texlineq and is flushed last. A line written directly at
// any point here therefore lands before the notes.
void writeSegment(int iseg, int ninstr, BarArrays& bar, ClefTable& clefsymq) {
    const int j0 = bar.ndxsegbeg(iseg);
    // Segno lines and mid-bar lines are written at the first voice's notes
    // that carry them: most segments ask no more than that.
    const bool firstVoice = all.ivxpos(j0) == 1;
    if (firstVoice && flagOn(all.iornflg(1, all.ippos(j0)), kOrnSegno)) segnoLine();
    clefChangesInBar(iseg, bar, ninstr, clefsymq);
    barcall.texlineq.clear();
    // The squeeze factor divides the duration before the spacing function and multiplies its
    // result, so a factor of 1 leaves plain feon(segdur). The factor must not be 0.
    appendPnotes(barcall.texlineq, all.bslash, bar.sqzseg(iseg) * feon(comnsp.segdur(iseg) / bar.sqzseg(iseg)));
    // The macro takes 13 characters, 14 when a very long segment widens its field.
    barcall.lentexln = static_cast<int>(barcall.texlineq.size());
    prescanSegment(iseg, bar);
    // The requests are tested only after the pre-scan of this segment has run.
    if (comas1.nbarreq > 0) adjusteskz(iseg, bar.ndxsegbeg, comask.ptperel1);
    if (iseg > 1 && firstVoice) midBarLines(all.ippos(j0));
    // Cleared for each segment before its voices, so after the last segment it reflects only that
    // segment's end-of-bar needs, to which endOfBar may still add.
    comnsp.iendsp = 0;
    barcall.iseg = iseg;
    // The segment's entries and their voices, read once for all the voices
    // (the note writer changes neither).
    const int jend = bar.ndxsegend(iseg);
    // The span counts from 0 while entries count from j0, hence the index j - j0 below.
    const std::span<const int> voiceOf = all.ivxpos.run(j0, jend - j0 + 1);
    for (int iv = 1; iv <= all.nstaves; ++iv) {
        for (int k = 1; k <= commvl.nvmx(iv); ++k) {
            const int ivx = commvl.ivmx(iv, k);
            // The note writer takes no arguments: voice, staff, line and entry reach it through
            // these shared fields, which must all be set before writeNote is called.
            commvl.ivx = ivx;
            all.iv = iv;
            barcall.kline = k;
            const int figln = figureLineOf(ivx);
            // A figure line with no figures is marked as not pending, which also keeps the loop
            // after the notes from running.
            if (figln != 0) all.lfigpend(figln) = comfig.nfig(figln) > 0 ? 1 : 0;
            // Voice 1 opens the line and needs no separator. Numbers up to nstaves are the staves'
            // first lines and follow the staff separator; higher numbers are further lines on the
            // same staff.
            if (ivx != 1) {
                if (ivx > all.nstaves) {
                    addMacro("nextvoice");
                } else {
                    addChar(all.sepstaff(iv - 1));
                }
            }
            if (ivx == all.nstaves && (comhead.ihdlev > 0 || comhead.ilowtxt != 0)) headerTexts();
            // Each voice restarts at the segment's beginning; without this, its running time would
            // continue from the previous voice's end.
            barcall.tnow = bar.tsegbeg(iseg);
            barcall.octreset = true;
            for (int j = j0; j <= jend; ++j) {
                if (voiceOf[static_cast<std::size_t>(j - j0)] != ivx) continue;
                all.jposcur = j;
                writeNote();
            }
            if (figln != 0) {
                // Figures that fall before the segment's end but after the last note are written
                // here. The end is rounded because times are kept as floats while figure times are
                // integers.
                const float tend = static_cast<float>(
                    nearestInt(all.tpos(bar.ndxsegend(iseg)) + comnsp.segdur(iseg), "a segment end"));
                while (all.lfigpend(figln) != 0 &&
                       static_cast<float>(comfig.itfigtm(figln, barcall.kfig(figln))) < tend) {
                    // The distance back from the voice's present time, in units of the segment's
                    // step: time 32, figure at 24 and a step of 8 give 1. The loop relies on
                    // putfig to move on to the next figure or clear the pending flag.
                    const float off = (barcall.tnow - static_cast<float>(comfig.itfigtm(figln, barcall.kfig(figln)))) /
                                      comnsp.segdur(iseg);
                    putfig(figln, barcall.kfig(figln), off, all.lfigpend(figln), barcall.texlineq, barcall.lentexln);
                }
            }
            if (iseg == comnsp.nsegbar) endOfBarVoice(ivx, iv, k, bar);
        }
    }
    addMacro("en");
    flushTexLine(barcall.texlineq, barcall.lentexln);
}

// The line is opened only when the first voice with such a group is found, so a bar without any
// writes nothing.
void afterGraceLine() {
    bool opened = false;
    int prevStaff = 1;
    for (int iv = 1; iv <= all.nstaves; ++iv) {
        for (int k = 1; k <= commvl.nvmx(iv); ++k) {
            const int ivx = commvl.ivmx(iv, k);
            const int ip = all.nnbar(ivx);
            if (ip < 1 || !flagOn(all.iposbm(ivx, ip), field::laftgrw)) continue;
            if (!opened) {
                barcall.texlineq = bs("znotes");
                // The length of "\znotes", set by hand because the text was assigned and not
                // appended.
                barcall.lentexln = 7;
                opened = true;
            }
            // Adds the separators of the staves passed since the last group: from staff 1 to staff
            // 3 it writes two, and for a second voice on staff 3 none.
            for (int s = prevStaff; s <= iv - 1; ++s) add(std::string(1, all.sepstaff(s)));
            prevStaff = iv;
            commvl.ivx = ivx;
            all.iv = iv;
            int igrace = 0;
            dograce(ivx, ip, barcall.texlineq, barcall.lentexln, ncmid(iv, ip), igrace, all.iposbm(ivx, ip), true,
                    false, 0, 0, 0, 0.0f);
        }
    }
    if (!opened) return;
    add(bs("en%"));
    writeLineAsIs();
}

// Defines "\atnextbar" with one "\mbrest" per staff. It clears the shared line itself before
// building.
void multibarRestLine() {
    barcall.texlineq.clear();
    barcall.lentexln = 0;
    add(bs("def") + bs("atnextbar{") + bs("znotes"));
    for (int iv = 1; iv <= all.nstaves; ++iv) {
        if (iv > 1) add(std::string(1, all.sepstaff(iv - 1)));
        std::string a;
        std::string b;
        int la = 0;
        int lb = 0;
        istring(comnotes.nbarmbr, a, la);
        istring(nearestInt(comgrace.xmbr, "a multibar rest space"), b, lb);
        // Cleared inside the loop, so the first staff takes the extra space and later staves write
        // 0.
        comgrace.xmbr = 0.0f;
        add(bs("mbrest") + a + b + "0");
    }
    add(bs("en}%"));
    writeLineAsIs();
    // The bar line itself counts one bar, so a rest of 4 bars advances the number by 3 more.
    if (comnotes.nbarmbr > 1) texWrite(bs("advance") + bs("barno") + fmtNum(comnotes.nbarmbr - 1) + "%");
}

// Gathers the centred rests into "\atnextbar". The voices of one staff share a single
// "\centerbar{", opened at the first full-bar rest; staves without one still get their separator,
// which keeps the later staves in place.
void centredRestsLine(const BarArrays& bar) {
    add(bs("def") + bs("atnextbar{") + bs("znotes"));
    for (int iv = 1; iv <= all.nstaves; ++iv) {
        if (iv > 1) add(std::string(1, all.sepstaff(iv - 1)));
        std::string collected;
        for (int k = 1; k <= commvl.nvmx(iv); ++k) {
            const int ivx = commvl.ivmx(iv, k);
            if (bar.isbarrest(ivx) == 0) continue;
            if (collected.empty()) collected = bs("centerbar{");
            std::string restq = barcall.restq(ivx).substr(0, static_cast<std::size_t>(barcall.lenrest(ivx)));
            if (comnsp.lrestfer(ivx)) {
                collected += bs("loffset{.39}{") + bs("fermataup7}") + restq;
                // The fermata request is used up here, or it would reach a rest in a later bar.
                comnsp.lrestfer(ivx) = false;
            } else {
                collected += centredLiftedRest(restq, all.bslash);
            }
        }
        if (!collected.empty()) add(collected + "}");
    }
    add(bs("en}"));
    flushTexLine(barcall.texlineq, barcall.lentexln);
}

// Leaves what the next bar needs: this bar's voice layout and the widest after-grace group that
// did not fit. The room is taken from the same voice as that width, so the two values always
// belong together.
void endOfBar(BarArrays& bar) {
    comnsp.gaftwid = 0.0f;
    for (int iv = 1; iv <= all.nstaves; ++iv) {
        comnsp.nvmxprev(iv) = commvl.nvmx(iv);
        for (int k = 1; k <= commvl.nvmx(iv); ++k) {
            const int ivx = commvl.ivmx(iv, k);
            comnsp.ivmxprev(iv, k) = ivx;
            const int ip = all.nnbar(ivx);
            if (ip < 1) continue;
            const std::int32_t pos = all.iposbm(ivx, ip);
            if ((flagOn(pos, field::laftgra) || flagOn(pos, field::laftgrw)) && barcall.gaftwidv(ivx) > 0.0f) {
                comnsp.iendsp = 1;
                if (barcall.gaftwidv(ivx) > comnsp.gaftwid) {
                    comnsp.gaftwid = barcall.gaftwidv(ivx);
                    comnsp.gaftroom = barcall.gaftroomv(ivx);
                }
            }
        }
    }
    // Written before any "\atnextbar" definition, since the group still belongs to the notes of
    // this bar.
    afterGraceLine();
    barcall.lentexln = 0;
    // A multibar rest goes before centred rests, so a bar that is both writes only the former.
    if (all.ibarblk == comnotes.ibarmrst) {
        if (comlast.texout == 1) multibarRestLine();
    } else if (barcall.centredrest) {
        centredRestsLine(bar);
    }
    barcall.lentexln = 0;
    // Only the last bar of a block records the final durations; a voice with no notes keeps its
    // earlier value.
    if (all.ibarblk == all.nbarsblk) {
        for (int iv = 1; iv <= all.nstaves; ++iv) {
            for (int k = 1; k <= commvl.nvmx(iv); ++k) {
                const int ivx = commvl.ivmx(iv, k);
                if (all.nnbar(ivx) < 1) continue;
                comnsp.durlast(ivx) = all.durpos(getField(all.iposbm(ivx, all.nnbar(ivx)), field::jposnt));
            }
        }
    }
    if (commidi.ismidion) {
        // Bar lengths are in 64ths, at 15 ticks each: a quarter of 16 makes 240 ticks and a 4/4
        // bar 960.
        comevent.miditick += all.lbarcur * 15;
        // After a pickup bar the full meter is announced, once the tick count has passed the
        // pickup. A full bar of 48 with denominator 4 gives 48 * 4 / 64 = 3, so 3/4.
        if (all.lpickup == all.lbarcur) midievent('m', all.lbarfull * all.metden / 64, all.metden);
    }
}

}  // namespace

void setBarWriterForTests(BarWriter writer) { standIn = writer; }

void make2bar(int ninstr, BarArrays& bar, ClefTable& clefsymq) {
    if (standIn != nullptr) {
        standIn(ninstr, bar, clefsymq);
        return;
    }
    barcall.ninstr = ninstr;
    // The note writer reaches the caller's arrays through this pointer; it is valid only during
    // the call and goes back to null at the end.
    barcall.bar = &bar;
    barStart();
    for (int iseg = 1; iseg <= comnsp.nsegbar; ++iseg) writeSegment(iseg, ninstr, bar, clefsymq);
    endOfBar(bar);
    barcall.bar = nullptr;
}

}  // namespace zvk
