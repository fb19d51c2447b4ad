// Automatic extra space before notes: the pre-scan of a segment, its requests, and their spread into the note positions.
#include "barwriter/extra_space.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "attachments/chords.hpp"
#include "barwriter/bar_call.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/bar_layout.hpp"
#include "common/records/bar_requests.hpp"
#include "common/records/bar_writer_state.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/spacing_function.hpp"
#include "common/stop.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// The ornament word's bit for an accidental-like mark that needs room, its
// right parenthesis, and its cautionary accidental.
constexpr BitField kOrnAccidental{1, 0};
constexpr BitField kOrnRightParen{1, 13};
constexpr BitField kOrnCautionary{1, 31};
constexpr BitField kSingleAccidental{2, 0};  // accidental code of a single note
constexpr BitField kChordAccidental{3, 0};   // accidental code of a chord's main note
// The bits of a field within its word.
constexpr std::int32_t maskOf(BitField f) {
    return static_cast<std::int32_t>(((std::uint32_t{1} << f.width) - 1) << f.shift);
}
// The ornament word's marks that may ask for room before their note
// (accidental-like mark, arpeggio, user space), and the note word's (grace
// group, clef change).
constexpr std::int32_t kOrnRoomMarks = maskOf(kOrnAccidental) | maskOf(field::larpegg) | maskOf(field::lspcbef);
constexpr std::int32_t kMarkRoomMarks = maskOf(field::lgrace) | maskOf(field::lclefch);
constexpr std::int32_t kRepeatMarks = maskOf(field::lrepl) | maskOf(field::lrepr);  // repeat signs at the note
constexpr std::int32_t kAfterGraceMarks = maskOf(field::laftgra) | maskOf(field::laftgrw);  // an after-grace group
constexpr float kReducedStaff = 0.8f;        // note-head width factor of a reduced staff
constexpr float kCautionFactor = 1.4f;       // a cautionary accidental is wider
constexpr float kShiftUnit = 0.05f;          // accidental shifts are in twentieths of a note head
constexpr int kNoAccShift = 107;             // shift code of "no movement"
constexpr int kHeadLeftShift = 20;           // option e moves the accidental a full head left

// Nearest integer of the segment arithmetic: halves away from zero.
int nint(float x) { return nearestInt(x, "a time in 64ths"); }

bool near(float a, float b) { return std::fabs(a - b) < comtol.comptol; }

// Whether the previous note (ip - 1) of the voice shows a flag: a note
// shorter than a quarter with its stem up that is not under a drawn beam.
bool previousFlag(int ivx, int iv, int ip, const BarArrays& bar) {
    const int prev = ip - 1;
    const float tol = comtol.comptol;
    const int entry = getField(all.iposbm(ivx, prev), field::jposnt);
    const float d = all.durpos(entry);
    bool flag = false;
    if (d > tol && d < 16.0f - tol && !flagOn(all.irestflg(ivx, prev), field::lrest) &&
        udqq(all.levnote(ivx, prev), ncmid(iv, prev), all.marknote(ivx, prev), commvl.nvmx(iv), ivx, all.nstaves) ==
            'u') {
        flag = true;
        for (int k = 1; k <= bar.nbeamgrp(ivx); ++k) {
            if (all.ipbmfst(ivx, k) > prev) break;
            if (all.ipbmlst(ivx, k) < prev) continue;
            if (flagOn(all.marknote(ivx, all.ipbmfst(ivx, k)), field::lnobeam)) continue;
            flag = false;
            break;
        }
    }
    return flag || flagOn(all.iornflg(ivx, prev), kOrnRightParen);
}

// The grace group of the note (after-grace of the previous note, or its own).
int graceGroupOf(int ivx, int ip, bool afterPrev) {
    for (int n = 1; n <= comgrace.ngrgrp; ++n) {
        if (comgrace.ivxgr(n) != ivx) continue;
        if (afterPrev ? (ip > 1 && comgrace.ipgr(n) + 1 == ip) : comgrace.ipgr(n) == ip) return n;
    }
    consoleLine("Problem finding grace index in makeabar");
    stopAfterFailure();
}

// Width of grace group n in note-head widths (without its extra space).
float graceWidth(int n) {
    if (comgrace.ngrnote(n) == 1) return comgrace.multgr(n) == 0 ? spfacs.wgrace1 - 0.4f : spfacs.wgrace1;
    float w = static_cast<float>(comgrace.ngrnote(n)) * spfacs.wgrcnote;
    for (int i = 2; i <= comgrace.ngrnote(n); ++i) {
        if (comgrace.naccgr(comgrace.igr1(n) + i - 1) > 0) w += spfacs.wgracc;
    }
    return w;
}

}  // namespace

int staffOfVoice(int ivx) {
    if (ivx <= all.nstaves) return ivx;
    for (int iv = 1; iv <= all.nstaves; ++iv) {
        if (commvl.nvmx(iv) == 2 && commvl.ivmx(iv, 2) == ivx) return iv;
    }
    consoleLine("Trouble finding iv!, ivx,nvmx,ivmx:");
    consoleLine(fmtInt(ivx, 5) + fmtInt(commvl.nvmx(1), 5) + fmtInt(commvl.nvmx(2), 5));
    consoleLine(fmtInt(commvl.ivmx(1, 1), 5) + fmtInt(commvl.ivmx(1, 2), 5) + fmtInt(commvl.ivmx(2, 1), 5) +
                fmtInt(commvl.ivmx(2, 2), 5));
    stopAfterFailure();
}

void addask(float tnote, float wneed, float eskroom, float& sysfixw, float& syselused, float toff, int isusrsp) {
    Comas1& r = comas1;
    const bool sameTime = r.nbarreq > 0 && near(r.reqtime(r.nbarreq), tnote);
    if (isusrsp == 0) {
        if (sameTime) {
            if (r.reqwidth(r.nbarreq) >= wneed) return;
            --r.nbarreq;
        }
        r.append(tnote, wneed, eskroom);
        sysfixw += wneed;
        syselused += eskroom;
        return;
    }
    for (int i = 1; i <= comudsp.nusrsp; ++i) {
        if (!near(comudsp.tusrsp(i), tnote + toff)) continue;
        if (sameTime) {
            r.reqwidth(r.nbarreq) += comudsp.usrsp(i);
        } else {
            r.append(tnote, comudsp.usrsp(i), 0.0f);
        }
        return;
    }
    consoleLine("You should note BEEE here in addask!");
    stop1();
}

void eskb4(int inote, int ivx, int jpos, int iseg, const Table<float, 1, kSpacingSegments, "segdur">& segdur,
           const Table<float, 1, kBarListEntries, "tsegbeg">& tsegbeg, float aftrule, int itrpt, float& eskroom) {
    const int t = nint(all.tpos(jpos));
    if (inote == 1 || t == itrpt) {
        eskroom = aftrule;
        return;
    }
    eskroom = 0.0f;
    const int tp = t - all.lennote(ivx, inote - 1);
    const float ftp = static_cast<float>(tp);
    float u = static_cast<float>(t);
    for (int s = iseg; s >= 1; --s) {
        const float sd = segdur(s);
        if (tsegbeg(s) < ftp + comtol.comptol) {
            eskroom += static_cast<float>(nint((u - ftp) / sd)) * feon(sd);
            return;
        }
        eskroom += static_cast<float>(nint((u - tsegbeg(s)) / sd)) * feon(sd);
        u = static_cast<float>(nint(tsegbeg(s)));
    }
    consoleLine("Problem in eskb4.  Send files to Dr. Yav");
    stopAfterFailure();
}

void adjusteskz(int iseg, const Table<int, 1, kBarListEntries, "ndxsegbeg">& ndxsegbeg, float ptperel1) {
    const float tol = comtol.comptol;
    const float tfirst = all.tpos(ndxsegbeg(iseg));
    int start = ndxsegbeg(iseg) + 1;
    for (int k = 1; k <= comas1.nbarreq; ++k) {
        const float t = comas1.reqtime(k);
        if (t < tfirst - tol) continue;
        const float delta = comas1.reqwidth(k) / ptperel1 - comas1.reqroom(k);
        int next = start;
        for (int j = start; j <= comntot.nbarlist; ++j) {
            const float tj = all.tpos(j);
            if (tj > t - tol) comeskz2.eskzadj(all.ivxpos(j), all.ippos(j)) += delta;
            if (tj < t - tol) {
                ++next;
            } else if (std::fabs(tj - t) < tol) {
                --next;
            }
        }
        start = std::max(next, 1);
    }
}

void prescanSegment(int iseg, const BarArrays& bar) {
    barcall.itrpt = -1;
    barcall.itkey = -1;
    const float tol = comtol.comptol;
    const float hd = comask.hdwidth;
    // Nothing the scan calls moves the segment's end, the staff count or
    // whether the segment changes clef: they are read once.
    const int jend = bar.ndxsegend(iseg);
    const int nstaves = all.nstaves;
    const bool clefseg = barcall.clefseg;
    for (int j = bar.ndxsegbeg(iseg); j <= jend; ++j) {
        const int ivx = all.ivxpos(j);
        const int ip = all.ippos(j);
        const int iv = ivx <= nstaves ? ivx : staffOfVoice(ivx);  // a first voice is its staff
        const std::int32_t acc = all.iaccflg(ivx, ip);
        const std::int32_t orn = all.iornflg(ivx, ip);
        const std::int32_t mark = all.marknote(ivx, ip);
        const std::int32_t pos = all.iposbm(ivx, ip);
        const std::int32_t rest = all.irestflg(ivx, ip);
        const bool chord = flagOn(pos, field::lchord);

        // 2. The pre-scan follows the voice's beams itself: the voice's beam
        // counter and whether it is inside that beam are taken once per note
        // and stored back only when they change.
        const int nbeams = bar.nbeamgrp(ivx);
        const int kbm = barcall.kbmscan(ivx);
        bool inbeam = barcall.inbmscan(ivx) != 0;
        if (nbeams > 0 && kbm <= nbeams && all.ipbmfst(ivx, kbm) == ip) {
            inbeam = true;
            barcall.inbmscan(ivx) = 1;
        }
        // 3. The room a chord's accidentals need.
        int iaccroom = 0;
        if (chord) {
            const char stem = inbeam ? all.ulbeam(ivx, kbm)
                                     : udqq(all.levnote(ivx, ip), ncmid(iv, ip), mark, commvl.nvmx(iv), ivx,
                                            all.nstaves);
            precrd(ivx, ip, stem, false, iaccroom);
        }
        // 4.
        if (inbeam && all.ipbmlst(ivx, kbm) == ip) {
            barcall.inbmscan(ivx) = 0;
            barcall.kbmscan(ivx) = kbm + 1;
        }
        // 5. The reasons for space.
        const bool hidden = flagOn(acc, field::lacchid);
        bool chordacc = chord && getField(acc, kChordAccidental) != 0 && !hidden;
        bool arpeggio = flagOn(orn, field::larpegg);
        if (chord) chkarp(ivx, ip, chordacc, arpeggio);
        if (ivx == 1 && (mark & kRepeatMarks) != 0) barcall.itrpt = nint(all.tpos(j));
        if (ivx == 1 && flagOn(pos, field::lkeychg)) barcall.itkey = nint(all.tpos(j));
        // A single note none of whose own marks asks for room: its words are
        // tested a mask at a time, all in one test, the marks sorted out only
        // when one is set.
        const bool quiet = ((pos & maskOf(field::lchord)) | (acc & maskOf(kSingleAccidental)) | (orn & kOrnRoomMarks) |
                            (mark & kMarkRoomMarks) | (rest & maskOf(field::lheadl))) == 0;
        const bool aftPrev = ip > 1 && (all.iposbm(ivx, ip - 1) & kAfterGraceMarks) != 0;
        // Of a shifted head, a flag and a dot before the note only the first
        // counts, so the later ones are looked at only when needed.
        const bool headshift = ip > 1 && flagOn(all.irestflg(ivx, ip - 1), field::lheadr);
        const bool flag = !headshift && ip > 1 && previousFlag(ivx, iv, ip, bar);
        const bool dot = !headshift && !flag && ip > 1 && isdotted(all.lennote, ivx, ip - 1);
        if (quiet && !aftPrev && !headshift && !flag && !dot) continue;
        const bool single = getField(acc, kSingleAccidental) != 0 && !hidden && !chord;
        const bool accidental = single || flagOn(orn, kOrnAccidental);
        const bool grace = (flagOn(mark, field::lgrace) && (pos & kAfterGraceMarks) == 0) || aftPrev;
        const bool clef = clefseg && flagOn(mark, field::lclefch);
        const bool usersp = flagOn(orn, field::lspcbef);
        const bool headleft = flagOn(rest, field::lheadl);
        if (!accidental && !grace && !clef && !flag && !headshift && !dot && !usersp && !arpeggio && !headleft &&
            !chordacc) {
            continue;
        }
        // 6.
        const float h = comfig.ifullsz(iv) == 0 ? hd * kReducedStaff : hd;
        float wneed = h;
        const bool anyacc = accidental || chordacc;
        float wa = 0.0f;
        if (anyacc) wa = flagOn(orn, kOrnCautionary) ? spfacs.wacc * kCautionFactor : spfacs.wacc;
        // 7. Grace groups.
        int ngr = 0;
        float g = 0.0f;
        if (grace) {
            // The group, and after an after-grace group of the previous note
            // the note's own group that follows it.
            const int n0 = graceGroupOf(ivx, ip, aftPrev);
            const int nlast = aftPrev && n0 < comgrace.ngrgrp && comgrace.ipgr(n0 + 1) == ip ? n0 + 1 : n0;
            for (int n = n0; n <= nlast; ++n) {
                float w = graceWidth(n);
                if (comgrace.xspgr(n) > 0.0f) w += comgrace.xspgr(n);
                barwork.graceshft(n) = w * h;
                g = barwork.graceshft(n) + spfacs.wgrcgap * h;
                if (anyacc) barwork.graceshft(n) += wa * h;
                if (comgrace.naccgr(comgrace.igr1(n)) > 0) g += spfacs.wgrcacc * h;
                wneed += g;
                ngr = n;
            }
        }
        // 8. Clef.
        if (clef) {
            wneed += spfacs.wclefchg * h;
            barwork.clefshft(iv) = 0.0f;
            if (anyacc) barwork.clefshft(iv) += wa * h;
            if (grace) barwork.clefshft(iv) += g;
        }
        // 9.
        if (headshift) {
            wneed += spfacs.wchdshift * h;
        } else if (flag) {
            wneed += spfacs.wflag * h;
        } else if (dot) {
            wneed += spfacs.wdot * h;
        }
        const float tj = all.tpos(j);
        if (near(tj, static_cast<float>(barcall.itrpt))) wneed += spfacs.wmidrpt * h;
        if (arpeggio) wneed += spfacs.warpeg * h;
        wneed += spfacs.wmargin * h;
        // 10. The room the spacing gives.
        const bool atKey = near(tj, static_cast<float>(barcall.itkey));
        const bool atStart = ip == 1 || near(tj, static_cast<float>(barcall.itrpt)) || atKey;
        float eskroom = 0.0f;
        if (atStart) {
            eskroom = atKey ? 0.0f : comask.aftrule;
        } else {
            eskroom = all.xnotesk(ivx, ip) - all.xnotesk(ivx, ip - 1);
        }
        // 11.
        if (grace) {
            const float kept = eskroom;
            if ((ip <= 2 || all.lennote(ivx, ip - 2) > 0) && !atKey) {
                eskb4(ip, ivx, j, iseg, comnsp.segdur, bar.tsegbeg, comask.aftrule, barcall.itrpt, eskroom);
                if (std::fabs(eskroom) < tol) eskroom = kept;
            }
        }
        // 12.
        if (atStart) wneed -= h;
        // 13. Room of the accidental itself.
        float a = 0.0f;
        if (chord) {
            a = static_cast<float>(iaccroom) * kShiftUnit * h;
            if (headleft) a = std::max(a, h);
        } else {
            int k = 0;
            const int dx = getField(acc, field::iaccdx);
            if (accidental && dx != 0) k = std::max(0, kNoAccShift - dx);
            if (flagOn(pos, field::lheadlu)) k = std::max(k, kHeadLeftShift);
            a = static_cast<float>(k) * kShiftUnit * h;
        }
        wneed += a;
        if (grace) barwork.graceshft(ngr) += a;
        if (clef) barwork.clefshft(iv) += a;
        // 14.
        if (ip > 1 && !flagOn(all.iposbm(ivx, ip - 1), field::lchord) &&
            flagOn(all.irestflg(ivx, ip - 1), field::lheadl)) {
            wneed -= h;
        }
        // 15. Decision.
        float wbig = wneed;
        if (anyacc) wbig += spfacs.wbigacc * h;
        float wask = wneed;
        if (comask.ptperel1 * eskroom > wbig) {
            if (single) setFlag(all.iaccflg(ivx, ip), field::lbigacc);
        } else {
            if (anyacc) wask += wa * h;
            if (comask.ptperel1 * eskroom < wask)
                addask(tj, wask, eskroom, comask.sysfixw, comask.syselused, 0.0f, 0);
        }
        // 16.
        if (usersp) addask(tj, wask, 0.0f, comask.sysfixw, comask.syselused, bar.tbaroff, 1);
    }
}

}  // namespace zvk
