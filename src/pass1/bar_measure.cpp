// Measuring one bar of the first pass: events, spacing segments, elastic length.
#include "pass1/bar_measure.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "common/capacities.hpp"
#include "common/format.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/pass1_layout.hpp"
#include "common/records/pass1_state.hpp"
#include "common/spacing_function.hpp"
#include "common/stop.hpp"
#include "common/table.hpp"
#include "driver/report.hpp"
#include "pass1/bar_rhythm_memo.hpp"
#include "pass1/segment_squeeze.hpp"

namespace zvk {

namespace {

constexpr float kNoOnset = 1000.0f;  // a voice with no further note in the bar

using EventDurations = Table<float, 1, kBarEvents, "evdur">;

// The segment list is full: reported at the current line like a symbol error.
[[noreturn]] void segmentListFull() {
    errmsg(a1ll.srclineq, a1ll.icol1, c1omnotes.ibarcnt - c1omnotes.ibaroff1,
           "Too many spacing segments in the piece (at most 4000)!");
    stop1();
}

using VoiceOrder = Table<int, 1, kMaxStaves, "ivorder">;

// Puts the bar's voices in staff order (line 1 before line 2) and counts
// each one's notes in the bar; returns the number of voices.
int orderVoices(VoiceOrder& ivorder) {
    int nvoices = 0;
    for (int iv = 1; iv <= a1ll.nv1; ++iv) {
        for (int j = 1; j <= c1ommvl.nvmx1(iv); ++j) {
            const int ivx = c1ommvl.ivmx1(iv, j);
            ivorder(++nvoices) = ivx;
            const int nbefore = a1ll.ibar1 > 1 ? a1ll.nncumbar(ivx, a1ll.ibar1 - 1) : 0;
            a1ll.nnthisbar(ivx) = a1ll.nncumbar(ivx, a1ll.ibar1) - nbefore;
        }
    }
    return nvoices;
}

// The bar's rhythm as the memo's key. False for a bar the memo does not
// keep: one with a voice without notes, a note inside an xtuplet (whose
// share is worked out from notes past the bar's), or more notes than the
// memo holds. Every other note's length is its stored duration.
bool rhythmOf(const VoiceOrder& ivorder, int nvoices, BarRhythm& key) {
    key.start(a1ll.lenbar, std::bit_cast<std::uint32_t>(comtol.comptol));
    for (int i = 1; i <= nvoices; ++i) {
        const int ivx = ivorder(i);
        const int notes = a1ll.nnthisbar(ivx);
        if (notes < 1 || !key.addVoice(ivx, notes)) return false;
        // The voice's notes lie together: both ends are checked, then read in one run.
        static_cast<void>(a1ll.ndur1(ivx, notes));
        if (!key.addPositiveWords(&a1ll.ndur1(ivx, 1), notes)) return false;
    }
    return true;
}

// Merges the notes of every voice into the bar's time-ordered event list;
// returns the number of events.
int collectEvents(EventDurations& evdur, const VoiceOrder& ivorder, int nvoices) {
    const float tol = comtol.comptol;
    const float lenbar = static_cast<float>(a1ll.lenbar);
    // By place in the voice order: its current note and the onset of its next note.
    Table<int, 1, kMaxStaves, "inow"> inow;
    Table<float, 1, kMaxStaves, "tnext"> tnext;
    int nev = 0;
    for (int i = 1; i <= nvoices; ++i) {
        const int ivx = ivorder(i);
        const float d = fnote(a1ll.ndur1, ivx, 1, c1ommvl.itupflg1);
        ++nev;
        a1ll.ievvoice(nev) = ivx;
        a1ll.ievnote(nev) = 1;
        a1ll.evtime(nev) = 0.0f;
        evdur(nev) = d;
        inow(i) = 1;
        tnext(i) = (std::fabs(d - lenbar) < tol || a1ll.nnthisbar(ivx) <= 1) ? kNoOnset : d;
    }
    for (;;) {
        int inext = 0;  // place of the voice with the earliest next onset
        float tmin = kNoOnset + 1.0f;
        for (int i = 1; i <= nvoices; ++i) {
            if (tnext(i) < tmin) {
                tmin = tnext(i);
                inext = i;
            }
        }
        if (tmin > 999.0f) break;
        const int ivnext = ivorder(inext);
        const int inote = ++inow(inext);
        const float d = fnote(a1ll.ndur1, ivnext, inote, c1ommvl.itupflg1);
        ++nev;
        a1ll.ievvoice(nev) = ivnext;
        a1ll.ievnote(nev) = inote;
        a1ll.evtime(nev) = tmin;
        evdur(nev) = d;
        if (inote >= a1ll.nnthisbar(ivnext)) {
            tnext(inext) = kNoOnset;
        } else {
            tnext(inext) += d;
        }
    }
    // The spans in one piece: both ends of each table are checked once.
    const auto times = a1ll.evtime.run(1, nev);
    float* spans = &a1ll.evspan(1);
    a1ll.evspan(nev) = evdur(nev);
    for (int k = 0; k + 1 < nev; ++k) spans[k] = times[k + 1] - times[k];
    return nev;
}

}  // namespace

void catspace(float tintsg, float sqzsg, int nunitsg) {
    const float tol = comtol.comptol;
    const int ibar = c1omnotes.ibarcnt;
    auto& segfirst1 = c1omnotes.segfirst1;
    for (int i = segfirst1(ibar); i < segfirst1(ibar + 1); ++i) {
        if (std::fabs(tintsg - c1omnotes.segtint1(i)) < tol && std::fabs(sqzsg - c1omnotes.segsqz1(i)) < tol) {
            c1omnotes.segunit1(i) += nunitsg;
            return;
        }
    }
    const int inew = segfirst1(ibar + 1);
    if (inew > kSegmentSlots) segmentListFull();
    c1omnotes.segunit1(inew) = nunitsg;
    c1omnotes.segtint1(inew) = tintsg;
    c1omnotes.segsqz1(inew) = sqzsg;
    segfirst1(ibar + 1) = inew + 1;
}

namespace {

// Keeps the bar's events 1 to nev (a bar the memo keeps has no more
// events than notes).
void recordEvents(BarMeasure& m, int nev) {
    m.nev = nev;
    for (int k = 1; k <= nev; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        m.evvoice[i] = a1ll.ievvoice(k);
        m.evnote[i] = a1ll.ievnote(k);
        m.evtime[i] = a1ll.evtime(k);
        m.evspan[i] = a1ll.evspan(k);
    }
}

// Leaves what measuring bar ibar would leave: its events, and its segments
// filed in order with the bar's length and shortest interval as each one
// left them.
void replayMeasure(const BarMeasure& m, int ibar) {
    if (m.nev > 0) {
        // Both ends of each event table are checked, the events written in one run.
        static_cast<void>(a1ll.ievvoice(m.nev));
        static_cast<void>(a1ll.ievnote(m.nev));
        static_cast<void>(a1ll.evtime(m.nev));
        static_cast<void>(a1ll.evspan(m.nev));
        std::copy_n(m.evvoice.begin(), m.nev, &a1ll.ievvoice(1));
        std::copy_n(m.evnote.begin(), m.nev, &a1ll.ievnote(1));
        std::copy_n(m.evtime.begin(), m.nev, &a1ll.evtime(1));
        std::copy_n(m.evspan.begin(), m.nev, &a1ll.evspan(1));
    }
    for (int j = 0; j < m.nseg; ++j) {
        const BarSegment& seg = m.segs[static_cast<std::size_t>(j)];
        linecom.elbar1 = seg.elbarAfter;
        catspace(seg.tint, seg.sqz, seg.nunits);
        linecom.tminbar1(ibar) = seg.tminAfter;
    }
}

}  // namespace

void makeabar() {
    const float tol = comtol.comptol;
    const int ibar = c1omnotes.ibarcnt;
    linecom.elbar1 = 0.0f;
    linecom.tminbar1(ibar) = 1000.0f;
    VoiceOrder ivorder;
    const int nvoices = orderVoices(ivorder);
    // A bar of a rhythm measured before takes its events and segments from
    // the memo; filing the segments again leaves what measuring it would.
    static BarRhythmMemo memo;
    static BarRhythm key;
    const bool keepable = rhythmOf(ivorder, nvoices, key);
    if (keepable) {
        if (const BarMeasure* known = memo.find(key)) {
            replayMeasure(*known, ibar);
            return;
        }
    }
    // Kept from bar to bar (clearing 2400 cells for every bar cost more than the rest of the bar):
    // collectEvents writes entries 1..nev before anything reads them.
    static EventDurations evdur;
    const int nev = collectEvents(evdur, ivorder, nvoices);
    static BarMeasure measured;
    measured.nseg = 0;
    using Squeeze = SegmentSqueeze<EventDurations, decltype(a1ll.evtime)>;

    int ibeg = 1;  // first event of the segment
    bool firstseg = true;
    for (;;) {
        float tint = 0.0f;
        bool lastEvent = false;  // the segment is the bar's last event alone: no squeeze
        int k = ibeg;
        if (!firstseg && a1ll.evspan(ibeg) >= tol) {
            tint = a1ll.evspan(ibeg);
        } else {
            for (;;) {
                if (k == nev) {
                    tint = a1ll.evspan(k);
                    lastEvent = true;
                    break;
                }
                if (a1ll.evspan(k) >= tol) {
                    tint = a1ll.evspan(k);
                    break;
                }
                ++k;
            }
        }
        // The segment's intervals all have length tint, their starts moving on.
        Squeeze squeezeAt(nev, tint, evdur, a1ll.evtime);
        const float sqz = lastEvent ? 1.0f : squeezeAt.at(k);
        int ilast = k;  // last event of the segment so far
        while (k < nev) {
            if (a1ll.evspan(k + 1) < tol) {
                ++k;
            } else if (std::fabs(a1ll.evspan(k + 1) - tint) < tol && std::fabs(squeezeAt.at(k + 1) - sqz) < tol) {
                ++k;
                ilast = k;
            } else {
                break;
            }
        }
        const float tend = ilast == nev ? static_cast<float>(a1ll.lenbar) : a1ll.evtime(ilast + 1);
        const int nunits = nearestInt((tend - a1ll.evtime(ibeg)) / tint, "the units of a spacing segment");
        linecom.elbar1 += static_cast<float>(nunits) * f1eon(tint * sqz);
        catspace(tint, sqz, nunits);
        if (std::fabs(sqz - 1.0f) < tol && tint < linecom.tminbar1(ibar)) linecom.tminbar1(ibar) = tint;
        if (keepable) {
            measured.segs[static_cast<std::size_t>(measured.nseg++)] = {tint, sqz, nunits, linecom.elbar1,
                                                                      linecom.tminbar1(ibar)};
        }
        if (ilast == nev) break;
        ibeg = ilast + 1;
        firstseg = false;
    }
    if (keepable) {
        recordEvents(measured, nev);
        memo.keep(key) = measured;
    }
}

}  // namespace zvk
