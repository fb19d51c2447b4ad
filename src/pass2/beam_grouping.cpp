// Beam grouping: the beam kind of a meter, forced beams for xtuplets, the beam plan recorder and automatic beams.
#include "pass2/beam_grouping.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/bar_layout.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// One mask: a run of `run` slots from slot `first`.
struct MaskRun {
    int run;
    int first;
    bool eq;
};

// Kind 1: a half note of 16 slots.
constexpr std::array<MaskRun, 29> kKind1{{
    {16, 0, true},  {12, 0, true}, {12, 4, true}, {8, 0, false},  {8, 8, false},  {6, 0, false},
    {6, 2, false},  {6, 8, false}, {6, 10, false}, {4, 0, false}, {4, 4, false},  {4, 8, false},
    {4, 12, false}, {3, 0, false}, {3, 1, false}, {3, 4, false},  {3, 5, false},  {3, 8, false},
    {3, 9, false},  {3, 12, false}, {3, 13, false}, {2, 0, false}, {2, 2, false}, {2, 4, false},
    {2, 6, false},  {2, 8, false}, {2, 10, false}, {2, 12, false}, {2, 14, false},
}};

// Kind 2: a dotted half note of 24 slots.
constexpr std::array<MaskRun, 49> kKind2{{
    {24, 0, true},  {16, 0, true},  {16, 8, true},  {12, 0, true},  {12, 4, true},  {12, 8, true},  {12, 12, true},
    {8, 0, false},  {8, 8, false},  {8, 16, false}, {6, 0, false},  {6, 2, false},  {6, 8, false},  {6, 10, false},
    {6, 16, false}, {6, 18, false}, {4, 0, false},  {4, 2, false},  {4, 4, false},  {4, 8, false},  {4, 10, false},
    {4, 12, false}, {4, 16, false}, {4, 18, false}, {4, 20, false}, {3, 0, false},  {3, 1, false},  {3, 4, false},
    {3, 5, false},  {3, 8, false},  {3, 9, false},  {3, 12, false}, {3, 13, false}, {3, 16, false}, {3, 17, false},
    {3, 20, false}, {3, 21, false}, {2, 0, false},  {2, 2, false},  {2, 4, false},  {2, 6, false},  {2, 8, false},
    {2, 10, false}, {2, 12, false}, {2, 14, false}, {2, 16, false}, {2, 18, false}, {2, 20, false}, {2, 22, false},
}};

// Kind 3: a dotted quarter note of 12 slots.
constexpr std::array<MaskRun, 12> kKind3{{
    {12, 0, false}, {8, 0, false}, {8, 4, false}, {4, 0, false}, {4, 4, false},  {4, 8, false},
    {2, 0, false},  {2, 2, false}, {2, 4, false}, {2, 6, false}, {2, 8, false}, {2, 10, false},
}};

const MaskRun& maskRun(int i, int ibmkind) {
    static const Table<int, 1, kBeamKinds, "ibmkind"> kinds{1, 2, 3};
    switch (kinds(ibmkind)) {
        case 1: return kKind1.at(static_cast<std::size_t>(i - 1));
        case 2: return kKind2.at(static_cast<std::size_t>(i - 1));
        default: return kKind3.at(static_cast<std::size_t>(i - 1));
    }
}

// All masks of a kind already checked by nummask, in their order.
std::span<const MaskRun> kindMasks(int ibmkind) {
    switch (ibmkind) {
        case 1: return kKind1;
        case 2: return kKind2;
        default: return kKind3;
    }
}

std::uint32_t runMask(const MaskRun& r) { return ((std::uint32_t{1} << r.run) - 1u) << r.first; }

constexpr int kSlots = 48;        // slots of a beam group that the grouping can hold
constexpr int kMaskBits = 32;     // slots a mask can mark
constexpr int kMaxItems = 48;     // items of a voice the grouping looks at

std::uint32_t slotBit(int slot) { return slot >= 0 && slot < kMaskBits ? std::uint32_t{1} << slot : 0u; }

// The bits of slots a..b (0 <= a <= b) that a mask can mark.
std::uint32_t slotRun(int a, int b) {
    if (a >= kMaskBits) return 0u;
    const int last = std::min(b, kMaskBits - 1);
    const int run = last - a + 1;
    const std::uint32_t ones = run >= kMaskBits ? ~std::uint32_t{0} : (std::uint32_t{1} << run) - 1u;
    return ones << a;
}

// The remainder of x over 2 with the sign of x, exactly as fmod gives it:
// x / 2 and its integer part are exact, and so is the difference, x and the
// multiple of 2 taken off lying within a factor of two of each other (or
// the multiple being 0). Past 2^23 a real has no fraction to take.
float remainderOfTwo(float x) {
    const float half = x / 2.0f;
    const float whole = std::fabs(half) < 8388608.0f ? static_cast<float>(static_cast<int>(half)) : half;
    return x - 2.0f * whole;
}

// Start of the note's entry in the bar list, 64ths from the bar start.
float noteStart(int ivx, int ip) { return all.tpos(getField(all.iposbm(ivx, ip), field::jposnt)); }

// Multiplicities of the notes of an xtuplet run a..b of the current voice
// (b holds the total).
void xtupletMultiplicities(int ivx, int a, int b) {
    int u = b - a + 1;
    for (int ip = a; ip <= b; ++ip) {
        if (flagOn(all.iaccflg(ivx, ip), field::ltupdbl)) ++u;
    }
    const float half = static_cast<float>(all.lennote(ivx, b)) / 2.0f;
    const float lnu = static_cast<float>(std::log(static_cast<double>(static_cast<float>(u))));
    const float lnt = static_cast<float>(std::log(static_cast<double>(half)));
    const int k = truncInt((0.952f * lnu - lnt) / 0.69315f + 13.429f, "an xtuplet's beam multiplicity");
    for (int ip = a; ip <= b; ++ip) {
        const std::int32_t flags = all.iaccflg(ivx, ip);
        int mult8 = k - 2;
        if (flagOn(flags, field::ltupdbl)) --mult8;
        if (flagOn(flags, field::ltupdblf)) {
            ++mult8;
        } else if (ip > a && flagOn(all.iaccflg(ivx, ip - 1), field::ltupdblf)) {
            ++mult8;
        }
        setField(all.mbeamst(ivx, ip), field::mult8, mult8);
    }
}

}  // namespace

int nummask(int ibmkind) {
    static const Table<int, 1, kBeamKinds, "nummask"> counts{29, 49, 12};
    return counts(ibmkind);
}

std::uint32_t beamMask(int i, int ibmkind) {
    return runMask(maskRun(i, ibmkind));
}

bool eqonly(int i, int ibmkind) { return maskRun(i, ibmkind).eq; }

void setmeter(int& mtrnum, int mtrden, int& ibmkind, int& ngrpbar) {
    if (mtrden == 4) {
        if (mtrnum % 3 != 0) {
            ibmkind = 1;
            ngrpbar = mtrnum / 2;
        } else {
            ibmkind = 2;
            ngrpbar = mtrnum / 3;
        }
    } else if (mtrden == 2) {
        ibmkind = 1;
        ngrpbar = mtrnum == 3 ? 3 : mtrnum;
    } else {
        ibmkind = 3;
        ngrpbar = mtrnum / 3;
    }
    if (ngrpbar < 1) ngrpbar = 1;
    mtrnum = 0;
}

int addfb(int ivx, float tstart) {
    const int nold = comfb.nfbeam(ivx);
    comfb.nfbeam(ivx) = nold + 1;
    int inew = 1;
    for (int j = nold; j >= 1; --j) {
        if (tstart < comfb.tfbbeg(ivx, j) - comtol.comptol) {
            comfb.tfbbeg(ivx, j + 1) = comfb.tfbbeg(ivx, j);
            comfb.tfbend(ivx, j + 1) = comfb.tfbend(ivx, j);
            comfb.fbdirq(ivx, j + 1) = comfb.fbdirq(ivx, j);
        } else {
            inew = j + 1;
            break;
        }
    }
    comfb.tfbbeg(ivx, inew) = tstart;
    comfb.fbdirq(ivx, inew) = 'x';
    return inew;
}

void logbeam(int numbm, int ib1, int ib2) {
    const int ivx = commvl.ivx;
    const int iv = all.iv;

    // A beam that ends with rests outside an xtuplet ends at its last note
    // that is not a rest: the rests after it are written as single rests.
    while (ib2 > ib1 && flagOn(all.irestflg(ivx, ib2), field::lrest) && all.lennote(ivx, ib2) > 0 &&
           all.lennote(ivx, ib2 - 1) > 0) {
        --ib2;
    }

    // The beams stand ordered by their first note.
    int ipos = numbm;
    all.ipbmfst(ivx, numbm) = ib1;
    all.ipbmlst(ivx, numbm) = ib2;
    for (int k = numbm - 1; k >= 1 && all.ipbmfst(ivx, k) >= ib1; --k) {
        all.ipbmfst(ivx, k + 1) = all.ipbmfst(ivx, k);
        all.ipbmlst(ivx, k + 1) = all.ipbmlst(ivx, k);
        all.ulbeam(ivx, k + 1) = all.ulbeam(ivx, k);
        all.ipbmfst(ivx, k) = ib1;
        all.ipbmlst(ivx, k) = ib2;
        ipos = k;
    }

    // Multiplicities, the rests and the sum of the other notes' levels.
    const bool forcedMult = flagOn(all.marknote(ivx, ib1), field::lbmmult);
    const int multForced = getField(all.marknote(ivx, ib1), field::ibmmult) + 8;
    int nrests = 0;
    int sumlev = 0;
    int xtupFirst = 0;  // first note of the open xtuplet run, 0 when none is open
    for (int ip = ib1; ip <= ib2; ++ip) {
        const int len = all.lennote(ivx, ip);
        if (forcedMult) {
            setField(all.mbeamst(ivx, ip), field::mult8, multForced);
        } else if (len == 0) {
            if (xtupFirst == 0) xtupFirst = ip;
        } else if (xtupFirst > 0) {
            xtupletMultiplicities(ivx, xtupFirst, ip);
            xtupFirst = 0;
        } else {
            setField(all.mbeamst(ivx, ip), field::mult8, 12 - log2(len));
        }
        if (flagOn(all.irestflg(ivx, ip), field::lrest)) {
            ++nrests;
        } else {
            sumlev += all.levnote(ivx, ip);
        }
    }

    // A beam of rests alone has no mean level: it takes the middle line's.
    const int levmid = ncmid(iv, ib1);
    const int nnotes = ib2 - ib1 + 1 - nrests;
    const float xmean = nnotes > 0 ? static_cast<float>(sumlev) / static_cast<float>(nnotes)
                                   : static_cast<float>(levmid);

    char side = ' ';
    const int ifb = comfb.ifbcur;
    const char dir = ifb > 0 ? comfb.fbdirq(ivx, ifb) : 'x';
    if (dir != 'x') {
        side = dir == 'f' ? (ulfq(xmean, levmid) == 'u' ? 'l' : 'u') : dir;
    } else if (commvl.nvmx(iv) == 2) {
        side = ivx > all.nstaves ? 'u' : 'l';
    } else {
        side = ulfq(xmean, levmid);
    }
    all.ulbeam(ivx, ipos) = side;
}

bool findbeamChoosing(int ngrpbar, BeamCountTable& nbeamgrp, const SlotMaskTable& mapfb, BeamChoice& chosen) {
    const int ivx = commvl.ivx;
    const int nnb = all.nnbar(ivx);
    const float tol = comtol.comptol;
    bool reported = false;

    // The voice as items on 32nd-note slots: an xtuplet is one item, a 64th
    // joins a neighbour.
    // The item and slot tables are kept from call to call instead of being
    // cleared each time: every entry read below was written earlier in the
    // same call (items 1 to nitems; the slots whose bits are set in the
    // current group).
    static Table<int, 1, kNotesPerVoice, "itemlen"> itemLen;
    static Table<int, 1, kNotesPerVoice, "itemstart"> itemStart;
    static Table<int, 1, kNotesPerVoice, "itemnote"> itemNote;
    static Table<bool, 1, kNotesPerVoice, "itembeamable"> itemBeamable;
    int nitems = 0;
    int t = 0;
    auto beamable = [&](int ip, int len) {
        return len <= 15 && !flagOn(all.irestflg(ivx, ip), field::lrest) &&
               !flagOn(all.marknote(ivx, ip), field::lnobeam);
    };
    for (int ip = 1; ip <= nnb; ++ip) {
        const int len = all.lennote(ivx, ip);
        if (len == 0) continue;
        if (len == 1 && t % 2 == 1 && nitems > 0) {
            itemLen(nitems) += 1;
            t += 1;
            continue;
        }
        ++nitems;
        itemStart(nitems) = t;
        itemNote(nitems) = ip;
        if (len == 1 && (ip == nnb || all.lennote(ivx, ip + 1) == 0)) {
            // Nothing to join: the 64th stands alone.
            itemLen(nitems) = 1;
            itemBeamable(nitems) = false;
        } else if (len == 1) {
            itemLen(nitems) = all.lennote(ivx, ip + 1) + 1;
            itemBeamable(nitems) = beamable(ip, len);
            ++ip;
        } else {
            itemLen(nitems) = len;
            itemBeamable(nitems) = beamable(ip, len);
        }
        t += itemLen(nitems);
    }

    const int lgroup = all.lbarcur / ngrpbar;
    static Table<int, 0, kSlots - 1, "nip1"> nip1;
    static Table<int, 0, kSlots - 1, "nip2"> nip2;
    int ifirst = 1;
    for (int g = 1; g <= ngrpbar; ++g) {
        const int gbeg = (g - 1) * lgroup;
        std::uint32_t starts = 0;
        std::uint32_t ends = 0;
        std::uint32_t cover = 0;
        int it = ifirst;
        for (; it <= nitems; ++it) {
            const int lastslot = itemStart(it) + itemLen(it) - 2;
            if (lastslot >= g * lgroup) break;
            const bool candidate = itemBeamable(it) && ((it > 1 && itemBeamable(it - 1)) ||
                                                        (it < nitems && itemBeamable(it + 1)));
            if (!candidate) continue;
            const int a = (itemStart(it) - gbeg) / 2;
            const int b = (lastslot - gbeg) / 2;
            if (a >= kSlots || b >= kSlots || it > kMaxItems || a < 0 || b < 0) return !reported;
            nip1(a) = itemNote(it);
            nip2(b) = itemNote(it);
            starts |= slotBit(a);
            ends |= slotBit(b);
            cover |= slotRun(a, b);
        }
        ifirst = it;
        if (cover == 0) continue;
        cover &= ~mapfb(g);
        starts &= ~mapfb(g);
        ends &= ~mapfb(g);

        const int nmask = nummask(combeam.ibmkind);
        const std::span<const MaskRun> masks = kindMasks(combeam.ibmkind);
        for (int i = 1; i <= nmask && cover != 0; ++i) {
            const MaskRun& r = masks[static_cast<std::size_t>(i - 1)];
            const std::uint32_t m = runMask(r);
            if ((m & cover) != m) continue;
            // A mask is one run of ones: its lowest and highest slots.
            const int lo = r.first;
            const int hi = r.first + r.run - 1;
            if ((starts & slotBit(lo)) == 0 || (ends & slotBit(hi)) == 0) continue;
            const int ib1 = nip1(lo);
            int ib2 = nip2(hi);
            if (ib1 == ib2) continue;
            std::uint32_t used = m;
            if (r.eq) {
                bool eighths = true;
                for (int ip = ib1; ip <= ib2; ++ip) eighths = eighths && all.lennote(ivx, ip) == 8;
                if (!eighths) {
                    if (hi - lo + 1 != 16) continue;
                    // The first quarter of the half may be beamed alone.
                    int sum = 0;
                    int ip = ib1;
                    for (; ip <= ib2 && sum < 16; ++ip) sum += all.lennote(ivx, ip);
                    if (sum < 16) {
                        consoleLine("Problem in findbeam, please call Dr. Yav");
                        reported = true;
                        continue;
                    }
                    if (sum > 16) continue;
                    const int cut = lo + 7;
                    if ((ends & slotBit(cut)) == 0 || nip2(cut) == ib1) continue;
                    ib2 = nip2(cut);
                    used = ((std::uint32_t{1} << 8) - 1u) << lo;
                }
            }
            // A last note that ends on an odd 64th takes the 64th joined to it.
            const float tend = noteStart(ivx, ib2) + static_cast<float>(all.lennote(ivx, ib2)) + tol / 2.0f;
            if (remainderOfTwo(tend) > tol && ib2 < nnb) ++ib2;
            nbeamgrp(ivx) += 1;
            logbeam(nbeamgrp(ivx), ib1, ib2);
            chosen.add(ib1, ib2);
            cover &= ~used;
            starts &= ~used;
            ends &= ~used;
        }
    }
    return !reported;
}

void findbeam(int ngrpbar, BeamCountTable& nbeamgrp, const SlotMaskTable& mapfb) {
    BeamChoice chosen;
    findbeamChoosing(ngrpbar, nbeamgrp, mapfb, chosen);
}

void logChosenBeams(const BeamChoice& chosen, BeamCountTable& nbeamgrp) {
    const int ivx = commvl.ivx;
    for (int k = 0; k < chosen.n; ++k) {
        nbeamgrp(ivx) += 1;
        logbeam(nbeamgrp(ivx), chosen.first[static_cast<std::size_t>(k)], chosen.last[static_cast<std::size_t>(k)]);
    }
}

}  // namespace zvk
