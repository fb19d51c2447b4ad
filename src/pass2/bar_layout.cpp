// The bar layout: the bar's time-ordered note list, its spacing segments, note positions and beam plan.
#include "pass2/bar_layout.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>
#include <utility>

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/bar_layout.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/exact_memo.hpp"
#include "common/spacing_function.hpp"
#include "pass2/bar_list_memo.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

constexpr float kNoMoreNotes = 1000.0f;  // next start of a voice whose notes are all listed
constexpr int kSegnoBit = 4;             // the segno's bit in the ornament set

// The voices of the bar in scan order: each staff's line 1, then its line 2.
struct VoiceOrder {
    Table<int, 1, kMaxStaves, "voiceorder"> voice;
    Table<int, 1, kMaxStaves, "voicestaff"> staff;
    int count = 0;
};

// The bar's voice order, kept from bar to bar (only its first count
// entries are read).
const VoiceOrder& scanOrder() {
    static VoiceOrder o;
    o.count = 0;
    for (int iv = 1; iv <= all.nstaves; ++iv) {
        for (int line = 1; line <= commvl.nvmx(iv); ++line) {
            ++o.count;
            o.voice(o.count) = commvl.ivmx(iv, line);
            o.staff(o.count) = iv;
        }
    }
    return o;
}

// Per voice while the list is merged.
struct VoiceMerge {
    Table<int, 1, kMaxStaves, "iplast"> iplast;       // last note taken into the list
    Table<float, 1, kMaxStaves, "tnext"> tnext;       // start of its next note
    Table<bool, 1, kMaxStaves, "xtupopen"> open;      // an xtuplet is open
    Table<bool, 1, kMaxStaves, "xtupauto"> autobeam;  // the open xtuplet got a forced beam of its own
    Table<int, 1, kMaxStaves, "xtupfb"> ifb;          // that beam's index in the voice's table
    Table<int, 1, kMaxStaves, "xtupno"> ixtup;        // the open xtuplet among the bar's
    Table<int, 1, kMaxStaves, "lenlast"> lenlast;     // stored duration of the last note taken
    Table<float, 1, kBarListEntries, "txtup"> txtup;  // start of each xtuplet of the bar
    int nxtup = 0;

    // Fresh state for the voices of a new bar; the xtuplet starts are read
    // only up to nxtup, so they need no clearing.
    void startBar(const VoiceOrder& order) {
        nxtup = 0;
        for (int k = 1; k <= order.count; ++k) {
            const int ivx = order.voice(k);
            iplast(ivx) = 0;
            tnext(ivx) = 0.0f;
            open(ivx) = false;
            autobeam(ivx) = false;
            ifb(ivx) = 0;
            ixtup(ivx) = 0;
        }
    }
};

// The bits of a word that hold any of the given fields.
constexpr std::uint32_t fieldBits(std::initializer_list<BitField> fields) {
    std::uint32_t bits = 0;
    for (const BitField& f : fields) bits |= ((std::uint32_t{1} << f.width) - 1u) << f.shift;
    return bits;
}

// Whether any of the fields is set in the word.
bool anyFlag(std::int32_t word, std::uint32_t bits) { return (static_cast<std::uint32_t>(word) & bits) != 0; }

constexpr std::uint32_t kJumpBits = fieldBits({field::ljumpbeg, field::ljmpnext});
constexpr std::uint32_t kBarlineBits = fieldBits({field::lrepl, field::lrepr, field::ldblbar, field::lrepdd});

// The place of a note in the per-note tables, kept for each entry of the bar
// list: the entry's note words are read through it without a check each.
using NoteCell = NoteWords<"marknote">::Cell;
Table<NoteCell, 1, kNotesPerVoice, "ipcell"> entryCells;

// Appends entry j: voice ivx, note ip at time t, of stored duration len,
// the voice's note before it of stored duration lenBefore; returns the
// entry's effective duration.
inline float addEntry(int j, int ivx, int ip, float t, NoteCell cell, int len, int lenBefore) {
    all.ivxpos(j) = ivx;
    all.ippos(j) = ip;
    all.tpos(j) = t;
    entryCells(j) = cell;
    // A note's effective duration is its stored one, unless it lies inside an xtuplet.
    const float dur = len > 0 && (ip == 1 || lenBefore != 0) ? static_cast<float>(len)
                                                              : fnoteInXtuplet(all.lennote, ivx, ip, all.iaccflg);
    all.durpos(j) = dur;
    return dur;
}

// Opens or closes the voice's xtuplet at entry j, a note of voice ivx of
// duration len, when one opens or closes there.
[[gnu::noinline]] void xtupletChange(int j, int ivx, int len, float tbaroff, VoiceMerge& vm) {
    const float tol = comtol.comptol;
    if (len == 0 && !vm.open(ivx)) {
        ++vm.nxtup;
        vm.txtup(vm.nxtup) = all.tpos(j);
        vm.ixtup(ivx) = vm.nxtup;
        vm.open(ivx) = true;
        // A user's forced beam over the end of the first note beams it.
        const float t = tbaroff + all.tpos(j) + all.durpos(j) + tol;
        bool covered = false;
        for (int k = 1; k <= comfb.nfbeam(ivx); ++k) {
            if (comfb.tfbbeg(ivx, k) > t) break;
            if (comfb.tfbbeg(ivx, k) < t && t < comfb.tfbend(ivx, k)) {
                covered = true;
                break;
            }
        }
        if (!covered) {
            vm.ifb(ivx) = addfb(ivx, tbaroff + vm.txtup(vm.nxtup));
            vm.autobeam(ivx) = true;
        }
    } else if (len > 0 && vm.open(ivx)) {
        if (vm.autobeam(ivx))
            comfb.tfbend(ivx, vm.ifb(ivx)) = static_cast<float>(len) + vm.txtup(vm.ixtup(ivx)) + tbaroff;
        vm.open(ivx) = false;
        vm.autobeam(ivx) = false;
    }
}

// The xtuplet check at entry j, a note of voice ivx of stored duration len;
// in the common case no xtuplet opens or closes there.
inline void xtupletAt(int j, int ivx, int len, float tbaroff, VoiceMerge& vm) {
    if (len > 0 && !vm.open(ivx)) return;
    xtupletChange(j, ivx, len, tbaroff, vm);
}

// A jump beam starting at entry j (of voice ivx) wants space at the first
// entry of its time.
[[gnu::noinline]] void jumpSpaceFrom(int j, int ivx) {
    const float tol = comtol.comptol;
    int jfirst = j;
    if (ivx != 1) {
        for (int k = j - 1; k >= 1 && all.tpos(k) >= all.tpos(j) - tol; --k) {
            if (std::fabs(all.tpos(k) - all.tpos(j)) < tol) jfirst = k;
        }
    }
    setFlag(all.irestflg(all.ivxpos(jfirst), all.ippos(jfirst)), field::ljumpsp);
}

// The jump-beam check at entry j, a note of voice ivx at the given place.
inline void jumpSpaceAt(int j, int ivx, NoteCell cell) {
    if (anyFlag(all.irestflg[cell], kJumpBits)) jumpSpaceFrom(j, ivx);
}

void buildList(const VoiceOrder& order, float tbaroff) {
    const float tol = comtol.comptol;
    // Kept from bar to bar instead of being built afresh (its xtuplet table
    // is long): startBar resets what the merge reads.
    static VoiceMerge vm;
    int nlist = 0;
    comntot.nbarlist = 0;
    if (order.count == 0) return;
    vm.startBar(order);
    for (int k = 1; k <= order.count; ++k) {
        const int ivx = order.voice(k);
        comnsp.lrestfer(ivx) = false;
        vm.tnext(ivx) = kNoMoreNotes;
        if (all.nnbar(ivx) == 0) continue;
        const NoteCell cell = NoteWords<"marknote">::cell(ivx, 1);
        const int len = all.lennote[cell];
        const float dur = addEntry(++nlist, ivx, 1, 0.0f, cell, len, 0);
        vm.iplast(ivx) = 1;
        vm.lenlast(ivx) = len;
        if (all.nnbar(ivx) > 1 && std::fabs(dur - static_cast<float>(all.lbarcur)) >= tol) vm.tnext(ivx) = dur;
        xtupletAt(nlist, ivx, len, tbaroff, vm);
    }
    for (;;) {
        int best = order.voice(1);
        for (int k = 2; k <= order.count; ++k) {
            const int ivx = order.voice(k);
            if (vm.tnext(ivx) < vm.tnext(best) - tol) best = ivx;
        }
        if (std::fabs(vm.tnext(best) - kNoMoreNotes) < tol) break;
        const int ip = vm.iplast(best) + 1;
        vm.iplast(best) = ip;
        const NoteCell cell = NoteWords<"marknote">::cell(best, ip);
        const int len = all.lennote[cell];
        const float dur = addEntry(++nlist, best, ip, vm.tnext(best), cell, len, vm.lenlast(best));
        vm.lenlast(best) = len;
        vm.tnext(best) = ip == all.nnbar(best) ? kNoMoreNotes : vm.tnext(best) + dur;
        xtupletAt(nlist, best, len, tbaroff, vm);
        jumpSpaceAt(nlist, best, cell);
    }
    comntot.nbarlist = nlist;
    for (int j = 1; j < nlist; ++j) all.dtpos(j) = all.tpos(j + 1) - all.tpos(j);
    if (nlist > 0) all.dtpos(nlist) = all.durpos(nlist);
}

std::int32_t& noteWord(NoteWords<"marknote">& words, int j) { return words[entryCells(j)]; }

// The bar list's starts or durations, entries 1 to n, read without a check
// per entry: the whole run was checked once when it was taken.
class ListRun {
public:
    ListRun(const Table<float, 1, kNotesPerVoice, "tpos">& t, int n) : cells_(t.run(1, n)) {}
    ListRun(const Table<float, 1, kNotesPerVoice, "durpos">& t, int n) : cells_(t.run(1, n)) {}
    float operator()(int i) const { return cells_[static_cast<std::size_t>(i - 1)]; }
    bool holds(int i) const { return i >= 1 && static_cast<std::size_t>(i) <= cells_.size(); }

private:
    std::span<const float> cells_;
};

// The squeeze of the interval of length tint from entry i of the bar list.
struct ListSqueeze {
    int nlist;
    ListRun durs;
    ListRun starts;

    explicit ListSqueeze(int n) : nlist(n), durs(all.durpos, n), starts(all.tpos, n) {}
    float operator()(int i, float tint) const {
        if (!starts.holds(i)) return getsquez(i, nlist, tint, all.durpos, all.tpos);
        return getsquez(i, nlist, tint, durs, starts);
    }
};

// Whether note ip of voice ivx carries a bar line, a key change or a segno
// (which end a segment before it when the voice is the first).
inline bool barLineMarks(int ivx, int ip, NoteCell cell) {
    return anyFlag(all.marknote[cell], kBarlineBits) || flagOn(all.iposbm[cell], field::lkeychg) ||
           ((getField(all.iornflg(ivx, ip), field::iornset) >> kSegnoBit) & 1) != 0;
}

void buildSegments(BarArrays& bar) {
    const float tol = comtol.comptol;
    const int nlist = comntot.nbarlist;
    const ListSqueeze squeezeAt(nlist);
    int l = 1;
    int i = 1;
    bar.ndxsegbeg(1) = 1;
    bar.ndxsegend(1) = 1;
    comnsp.segdur(1) = 0.0f;
    bar.sqzseg(1) = 1.0f;
    for (;;) {
        const int n = std::min(i + 1, nlist);
        const int nvx = all.ivxpos(n);
        const NoteCell ncell = entryCells(n);
        const std::int32_t mark = all.marknote[ncell];
        const bool barline = nvx == 1 && barLineMarks(nvx, all.ippos(n), ncell);
        const bool clef = flagOn(mark, field::lcleftm);
        const bool jump = flagOn(all.irestflg[ncell], field::ljumpsp);
        bool mustEnd = i == nlist || barline || clef || jump;

        if (mustEnd && clef && i < nlist) {
            // End the segment before the first entry at the clef change's time.
            int k = i;
            while (k >= 1 && all.dtpos(k) <= tol) --k;
            if (k >= 1) {
                clearFlag(noteWord(all.marknote, n), field::lcleftm);
                setFlag(noteWord(all.marknote, k + 1), field::lcleftm);
                if (k >= bar.ndxsegbeg(l)) {
                    i = k;
                } else {
                    // The segment already starts at that time: it need not end.
                    mustEnd = barline || jump;
                }
            }
        }

        if (mustEnd) {
            if (comnsp.segdur(l) < tol) {
                comnsp.segdur(l) = all.dtpos(i);
                bar.sqzseg(l) = 1.0f;
            }
            bar.ndxsegend(l) = i;
        } else if (comnsp.segdur(l) < tol) {
            comnsp.segdur(l) = all.dtpos(i);
            if (comnsp.segdur(l) < tol) {
                ++i;
            } else {
                bar.sqzseg(l) = squeezeAt(i, comnsp.segdur(l));
                bar.ndxsegend(l) = i;
            }
            continue;
        } else if (all.dtpos(i + 1) < tol) {
            ++i;
            continue;
        } else if (std::fabs(all.dtpos(i + 1) - comnsp.segdur(l)) < tol &&
                   std::fabs(squeezeAt(i + 1, comnsp.segdur(l)) - bar.sqzseg(l)) < tol) {
            ++i;
            bar.ndxsegend(l) = i;
            continue;
        }

        // Close segment l.
        bar.tsegbeg(l) = all.tpos(bar.ndxsegbeg(l));
        if (bar.ndxsegend(l) == nlist) {
            comnsp.nsegbar = l;
            return;
        }
        i = bar.ndxsegend(l) + 1;
        ++l;
        bar.ndxsegbeg(l) = i;
        comnsp.segdur(l) = all.dtpos(i);
        bar.sqzseg(l) = 1.0f;
        if (comnsp.segdur(l) > tol) bar.sqzseg(l) = squeezeAt(i, comnsp.segdur(l));
        bar.ndxsegend(l) = i;
    }
}

// Places the bar's notes along their segments, and marks each note with its
// entry in the bar list.
void placeNotes(const BarArrays& bar) {
    const float tol = comtol.comptol;
    const int nlist = comntot.nbarlist;
    const std::span<const NoteCell> cells = std::as_const(entryCells).run(1, nlist);
    float x = 0.0f;
    float step = 0.0f;
    int l = 1;
    // The first and last entries of segment l.
    int segbeg = bar.ndxsegbeg(1);
    int segend = bar.ndxsegend(1);
    for (int j = 1; j <= nlist; ++j) {
        if (j == segbeg) {
            step = bar.sqzseg(l) * feon(comnsp.segdur(l) / bar.sqzseg(l));
        } else if (all.dtpos(j - 1) > tol) {
            x += step;
        }
        const NoteCell cell = cells[static_cast<std::size_t>(j - 1)];
        setField(all.iposbm[cell], field::jposnt, j);
        all.xnotesk[cell] = x;
        comeskz2.eskzadj[cell] = x;
        if (j == segend) {
            x += step;
            if (l < comnsp.nsegbar) {
                ++l;
                segbeg = bar.ndxsegbeg(l);
                segend = bar.ndxsegend(l);
            }
        }
    }
}

// The first and last note of a forced beam from s to e (64ths from the bar
// start); false when no notes of the voice start and end there.
bool forcedBeamNotes(int ivx, int s, int e, int& ib1, int& ib2) {
    const float tol = comtol.comptol;
    auto start = [&](int ip) { return all.tpos(getField(all.iposbm(ivx, ip), field::jposnt)); };
    auto dur = [&](int ip) { return all.durpos(getField(all.iposbm(ivx, ip), field::jposnt)); };
    for (int ip = 1; ip <= all.nnbar(ivx); ++ip) {
        if (truncInt(start(ip) + tol, "a note's start") != s) continue;
        for (int iq = ip; iq <= all.nnbar(ivx); ++iq) {
            if (std::fabs(start(iq) + dur(iq) - static_cast<float>(e)) < tol) {
                ib1 = ip;
                ib2 = iq;
                return true;
            }
        }
    }
    return false;
}

// Per beam group, the slots the voice's forced beams cover; kept from voice
// to voice, every mask clear but those of the groups up to `marked`.
struct ForcedSlots {
    SlotMaskTable mapfb;
    int marked = 0;

    // Clears the masks that forced beams marked.
    void clear() {
        for (int g = 1; g <= marked; ++g) mapfb(g) = 0;
        marked = 0;
    }
};

// Marks the 32nd-note slots s/2 .. (e-2)/2 of a forced beam in the groups' masks.
void markSlots(int s, int e, int ngrpbar, ForcedSlots& forced) {
    const int nslots = all.lbarcur / ngrpbar / 2;
    for (int slot = s / 2; slot <= (e - 2) / 2; ++slot) {
        for (int g = 1; g <= ngrpbar; ++g) {
            const int bit = slot - (g - 1) * nslots;
            if (bit >= 0 && bit < nslots && bit < 32) {
                forced.mapfb(g) |= std::uint32_t{1} << bit;
                forced.marked = std::max(forced.marked, g);
            }
        }
    }
}

// The automatic beams of the current voice: those the voice's entry of the
// list memo holds when they were chosen under the same beam groups, beam
// kind and forced-beam slots, else found afresh (and kept there when they
// can be).
void autoBeams(int ngrpbar, const SlotMaskTable& mapfb, BarArrays& bar, VoiceBeams* beams) {
    if (beams == nullptr || !beams->keepable || ngrpbar < 1 || ngrpbar > kListMemoGroups) {
        findbeam(ngrpbar, bar.nbeamgrp, mapfb);
        return;
    }
    const int kind = combeam.ibmkind;
    const std::span<const std::uint32_t> slots = mapfb.run(1, ngrpbar);
    if (beams->known && beams->ngrpbar == ngrpbar && beams->kind == kind &&
        std::equal(slots.begin(), slots.end(), beams->mapfb.begin())) {
        logChosenBeams(beams->chosen, bar.nbeamgrp);
        return;
    }
    beams->known = false;
    BeamChoice chosen;
    if (!findbeamChoosing(ngrpbar, bar.nbeamgrp, mapfb, chosen) || !chosen.complete()) return;
    beams->ngrpbar = ngrpbar;
    beams->kind = kind;
    std::copy(slots.begin(), slots.end(), beams->mapfb.begin());
    beams->chosen = chosen;
    beams->known = true;
}

void beamVoice(int ivx, int ngrpbar, float tbaroff, float barEnd, BarArrays& bar, VoiceBeams* beams) {
    const float tol = comtol.comptol;
    bar.nbeamgrp(ivx) = 0;
    // Kept from voice to voice: the masks the last voice's forced beams
    // marked are cleared here, the others are clear already.
    static ForcedSlots forced;
    forced.clear();
    const SlotMaskTable& mapfb = forced.mapfb;
    int ntaken = 0;
    while (ntaken < comfb.nfbeam(ivx) && comfb.tfbbeg(ivx, ntaken + 1) <= barEnd - tol) {
        ++ntaken;
        comfb.ifbcur = ntaken;
        const int s = truncInt(comfb.tfbbeg(ivx, ntaken) - tbaroff + tol, "a forced beam's start");
        const int e = truncInt(comfb.tfbend(ivx, ntaken) - tbaroff + tol, "a forced beam's end");
        int ib1 = 0;
        int ib2 = 0;
        if (!forcedBeamNotes(ivx, s, e, ib1, ib2)) {
            consoleWrite("\n");
            logWrite("\n");
            printl("Timing problem w/ forced beams");
            continue;
        }
        bar.nbeamgrp(ivx) += 1;
        logbeam(bar.nbeamgrp(ivx), ib1, ib2);
        markSlots(s, e, ngrpbar, forced);
        // A beam that opens with a rest takes its height, slope and extra
        // levels from the rest.
        if (flagOn(all.irestflg(ivx, ib1), field::lrest)) {
            const int hgt = getField(all.iposbm(ivx, ib1), field::ibmhgt30);
            const int slp = getField(all.iposbm(ivx, ib1), field::ibmslp30);
            const int xtra = getField(all.marknote(ivx, ib1), field::nbmxtra);
            for (int ip = ib1 + 1; ip <= ib2; ++ip) {
                setField(all.iposbm(ivx, ip), field::ibmhgt30, hgt);
                setField(all.iposbm(ivx, ip), field::ibmslp30, slp);
                setField(all.marknote(ivx, ip), field::nbmxtra, xtra);
            }
        }
    }
    // The bar's forced beams leave the voice's table.
    const int nleft = comfb.nfbeam(ivx) - ntaken;
    for (int k = 1; k <= nleft && ntaken > 0; ++k) {
        comfb.tfbbeg(ivx, k) = comfb.tfbbeg(ivx, k + ntaken);
        comfb.tfbend(ivx, k) = comfb.tfbend(ivx, k + ntaken);
        comfb.fbdirq(ivx, k) = comfb.fbdirq(ivx, k + ntaken);
    }
    comfb.nfbeam(ivx) = nleft;
    comfb.ifbcur = 0;
    autoBeams(ngrpbar, mapfb, bar, beams);
}

// The bar's notes as the list memo's key (with the rest and no-beam marks
// the automatic beams read). False for a bar the memo does not
// keep: one without notes or with more than it holds, or with a note inside
// an xtuplet, a jump beam or a clef change (their list and segments change
// the forced beams or the notes' words).
bool listKeyOf(const VoiceOrder& order, BarListKey& key) {
    constexpr int kLongestKeyed = 1 << 20;
    key.start(all.lbarcur, keyBits(comtol.comptol));
    for (int k = 1; k <= order.count; ++k) {
        const int ivx = order.voice(k);
        const int nnb = all.nnbar(ivx);
        if (!key.addVoice(ivx, nnb)) return false;
        for (int ip = 1; ip <= nnb; ++ip) {
            const NoteCell cell = NoteWords<"marknote">::cell(ivx, ip);
            const int len = all.lennote[cell];
            const std::int32_t rest = all.irestflg[cell];
            if (len <= 0 || len >= kLongestKeyed || anyFlag(rest, kJumpBits) ||
                flagOn(all.marknote[cell], field::lcleftm))
                return false;
            std::uint32_t word = static_cast<std::uint32_t>(len) << 4;
            if (flagOn(all.marknote[cell], field::lnobeam)) word |= 8u;
            if (flagOn(rest, field::lrest)) word |= 4u;
            if (ivx == 1 && barLineMarks(ivx, ip, cell)) word |= 2u;
            if (flagOn(rest, field::ljumpsp)) word |= 1u;
            key.addWord(word);
        }
    }
    return key.nwords > 0;
}

// Keeps the list and segments just built; the voices' beams are yet to be
// found.
void keepLayout(const VoiceOrder& order, const BarArrays& bar, BarListLayout& kept) {
    for (int k = 1; k <= order.count; ++k) {
        const int ivx = order.voice(k);
        int listed = 0;
        for (int j = 1; j <= comntot.nbarlist; ++j) listed += all.ivxpos(j) == ivx ? 1 : 0;
        VoiceBeams& beams = kept.beams[static_cast<std::size_t>(k - 1)];
        beams.keepable = listed == all.nnbar(ivx);
        beams.known = false;
    }
    kept.nlist = comntot.nbarlist;
    for (int j = 1; j <= kept.nlist; ++j) {
        const auto k = static_cast<std::size_t>(j - 1);
        kept.ivx[k] = all.ivxpos(j);
        kept.ip[k] = all.ippos(j);
        kept.tpos[k] = all.tpos(j);
        kept.durpos[k] = all.durpos(j);
        kept.dtpos[k] = all.dtpos(j);
    }
    kept.nseg = comnsp.nsegbar;
    for (int l = 1; l <= kept.nseg; ++l) {
        const auto k = static_cast<std::size_t>(l - 1);
        kept.segbeg[k] = bar.ndxsegbeg(l);
        kept.segend[k] = bar.ndxsegend(l);
        kept.tsegbeg[k] = bar.tsegbeg(l);
        kept.segdur[k] = comnsp.segdur(l);
        kept.sqzseg[k] = bar.sqzseg(l);
    }
}

// Sets the list and segments of a bar laid out before, as building them
// again would (the voices' fermata flags included).
void takeLayout(const VoiceOrder& order, const BarListLayout& kept, BarArrays& bar) {
    for (int k = 1; k <= order.count; ++k) comnsp.lrestfer(order.voice(k)) = false;
    const int n = kept.nlist;
    comntot.nbarlist = n;
    const std::span<int> ivxpos = all.ivxpos.writeRun(1, n);
    const std::span<int> ippos = all.ippos.writeRun(1, n);
    const std::span<float> tpos = all.tpos.writeRun(1, n);
    const std::span<float> durpos = all.durpos.writeRun(1, n);
    const std::span<float> dtpos = all.dtpos.writeRun(1, n);
    const std::span<NoteCell> cells = entryCells.writeRun(1, n);
    for (std::size_t k = 0; k < ivxpos.size(); ++k) {
        ivxpos[k] = kept.ivx[k];
        ippos[k] = kept.ip[k];
        tpos[k] = kept.tpos[k];
        durpos[k] = kept.durpos[k];
        dtpos[k] = kept.dtpos[k];
        cells[k] = NoteWords<"marknote">::cell(kept.ivx[k], kept.ip[k]);
    }
    const int nseg = kept.nseg;
    comnsp.nsegbar = nseg;
    const std::span<int> segbeg = bar.ndxsegbeg.writeRun(1, nseg);
    const std::span<int> segend = bar.ndxsegend.writeRun(1, nseg);
    const std::span<float> tsegbeg = bar.tsegbeg.writeRun(1, nseg);
    const std::span<float> segdur = comnsp.segdur.writeRun(1, nseg);
    const std::span<float> sqzseg = bar.sqzseg.writeRun(1, nseg);
    for (std::size_t k = 0; k < segbeg.size(); ++k) {
        segbeg[k] = kept.segbeg[k];
        segend[k] = kept.segend[k];
        tsegbeg[k] = kept.tsegbeg[k];
        segdur[k] = kept.segdur[k];
        sqzseg[k] = kept.sqzseg[k];
    }
}

}  // namespace

void make1bar(int ngrpbar, BarArrays& bar) {
    const VoiceOrder& order = scanOrder();

    if (commidi.ismidion) {
        for (int iv = 1; iv <= all.nstaves; ++iv) {
            commidi.naccbar(commidi.ichanline(iv, 1)) = 0;
            if (commidi.istwoline(iv)) commidi.naccbar(commidi.ichanline(iv, 2)) = 0;
        }
    }
    for (int k = 1; k <= order.count; ++k) {
        const int ivx = order.voice(k);
        bar.isbarrest(ivx) = 0;
        const int before = all.ibarblk > 1 ? all.ipbarend(ivx, all.ibarblk - 1) : 0;
        all.nnbar(ivx) = all.ipbarend(ivx, all.ibarblk) - before;
    }

    int barEndInt = all.ibarblk * all.lbarfull + all.lpickup;
    if (all.lpickup > 0) barEndInt -= all.lbarfull;
    const float barEnd = static_cast<float>(barEndInt);
    bar.tbaroff = static_cast<float>(barEndInt - all.lbarcur);
    comarp.narpeg = 0;

    // A bar whose notes were laid out before takes its list and segments
    // from the memo, and its voices' automatic beams when their forced
    // beams are the same.
    static BarListMemo memo;
    static BarListKey key;
    const bool keyed = listKeyOf(order, key);
    BarListLayout* kept = keyed ? memo.find(key) : nullptr;
    if (kept != nullptr) {
        takeLayout(order, *kept, bar);
    } else {
        buildList(order, bar.tbaroff);
        if (comntot.nbarlist == 0) {
            comnsp.nsegbar = 0;
            return;
        }
        buildSegments(bar);
        if (keyed) {
            kept = &memo.keep(key);
            keepLayout(order, bar, *kept);
        }
    }

    placeNotes(bar);

    for (int k = 1; k <= order.count; ++k) {
        commvl.ivx = order.voice(k);
        all.iv = order.staff(k);
        VoiceBeams* beams = kept != nullptr ? &kept->beams[static_cast<std::size_t>(k - 1)] : nullptr;
        beamVoice(commvl.ivx, ngrpbar, bar.tbaroff, barEnd, bar, beams);
    }
}

}  // namespace zvk
