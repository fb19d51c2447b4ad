// Beam opening: the geometry, user changes, xtuplet number and bracket, leading rests, the opening macro, figure drop and ornament clearance of a group.
#include <algorithm>
#include <cstdint>
#include <string>

#include "barwriter/beam_writers.hpp"
#include "barwriter/notes_rests.hpp"
#include "common/format.hpp"
#include "common/records/bar_layout.hpp"
#include "common/records/bar_writer_state.hpp"
#include "common/records/beam_state.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

constexpr int kMaxSlope = 9;
// A note lies beyond the beam line when it is more than this many levels past it.
constexpr int kBeyondBeam = 6;

std::string macro(const char* name) { return std::string(1, all.bslash) + name; }

inline int multOf(int ivx, int ip) { return getField(all.mbeamst(ivx, ip), field::mult8) - 8; }
inline bool isRest(int ivx, int ip) { return flagOn(all.irestflg(ivx, ip), field::lrest); }

// The ornament bits from lo to hi of the ornament word.
std::int32_t ornBits(int lo, int hi) {
    std::int32_t mask = 0;
    for (int b = lo; b <= hi; ++b) mask |= std::int32_t{1} << b;
    return mask;
}

// Ornaments that must clear a beam: over a chord, and over a stem-up note.
const std::int32_t kChordClear = ornBits(1, 3) | ornBits(5, 12) | ornBits(14, 21);
const std::int32_t kStemUpClear = ornBits(1, 3) | ornBits(5, 10) | ornBits(15, 21);

bool anyOrn(std::int32_t word, std::int32_t mask) { return (getField(word, field::iornset) & mask) != 0; }

// Levels the beam's ornamented notes must clear, in beam order.
void reserveClearance(int f, int m1) {
    const int ivx = commvl.ivx;
    // Most beams have no ornamented note: the beam's line is looked at from
    // the first one on.
    int j = 1;
    while (j <= comipb.nbmnotes && !flagOn(all.iornflg(ivx, comipb.ipbeam(j)), field::lornany)) ++j;
    if (j > comipb.nbmnotes) return;
    const int m = ncmid(all.iv, f);
    const float x = static_cast<float>(m1 - 1) * 1.2f;
    const bool up = all.ulbeam(ivx, all.ibmcur(ivx)) == 'u';
    const float rise = static_cast<float>(comxtup.ibmslope(ivx)) / all.slopefac;
    int nentries = 0;
    const auto add = [&](int level) { barwork.levused(ivx, ++nentries) = level; };
    for (; j <= comipb.nbmnotes; ++j) {
        const int ip = comipb.ipbeam(j);
        std::int32_t& orn = all.iornflg(ivx, ip);
        if (!flagOn(orn, field::lornany)) continue;
        const float y = static_cast<float>(comxtup.levbmstrt(ivx)) + rise * comxtup.xbmnote(j);
        const int upLev = std::max(m + 5, nearestInt(y + all.stemdef - 1.0f + x + 3.0f, "an ornament level"));
        const int downLev = std::min(m - 5, nearestInt(y - all.stemdef + 1.0f - x - 3.0f, "an ornament level"));
        if (flagOn(all.irestflg(ivx, ip), field::ldynam) && !up) {
            add(downLev);
        } else if (flagOn(all.iposbm(ivx, ip), field::lchord)) {
            int chosenLev = all.levnote(ivx, ip);
            std::int32_t* chosen = &orn;
            for (comtrill.icrdfirst = 1; comtrill.icrdfirst <= comtrill.ncrdnote; ++comtrill.icrdfirst) {
                const int i = comtrill.icrdfirst;
                const std::int32_t word = comtrill.icrdword(i);
                if (getField(word, field::crdip) != ip || getField(word, field::crdivx) != ivx) continue;
                const int lev = getField(word, field::crdlev);
                if (up ? lev > chosenLev : lev < chosenLev) {
                    chosenLev = lev;
                    chosen = &comtrill.icrdornw(i);
                }
            }
            if (anyOrn(*chosen, kChordClear)) {
                add(up ? upLev : downLev);
                setFlag(*chosen, field::lornbeam);
            }
        } else if (up && anyOrn(orn, kStemUpClear)) {
            setFlag(orn, field::lornbeam);
            add(upLev);
        }
    }
    if (nentries > 0) barwork.nlevused(ivx) = 1;
}

// Figures under the beam push the figure drop of the system down.
void raiseFigureDrop(int f, int m1) {
    const int ivx = commvl.ivx;
    if (all.lfigon == 0 || (ivx != 1 && ivx != comfig.ivxfigb)) return;
    const int k = ivx == 1 ? 1 : 2;
    const float x = static_cast<float>(m1 - 1) * 1.2f;
    const bool up = all.ulbeam(ivx, all.ibmcur(ivx)) == 'u';
    const float rise = static_cast<float>(comxtup.ibmslope(ivx)) / all.slopefac;
    float lowest = 100.0f;
    for (int j = 1; j <= comipb.nbmnotes; ++j) {
        const int ip = comipb.ipbeam(j);
        if (all.lfignote(k, ip) == 0) continue;
        const float y = up ? static_cast<float>(all.levnote(ivx, ip))
                           : static_cast<float>(comxtup.levbmstrt(ivx)) + rise * comxtup.xbmnote(j) - all.stemdef - x;
        lowest = std::min(lowest, y);
    }
    const int drop = truncInt(static_cast<float>(ncmid(all.iv, f)) - 4.0f - lowest + 5.01f, "a figure drop");
    int& stored = all.ifigdrp(k, all.isyscnt);
    stored = std::max(stored, drop);
}

// Writes the group's leading rest alone and moves the group's start past it.
// Returns true when the next note is a rest too.
bool leadingRest(int ibm, int f, int dur, std::string& notexq, int& lnote) {
    const int ivx = commvl.ivx;
    const int saved = all.lennote(ivx, f);
    all.lennote(ivx, f) = dur;
    std::string rest;
    int nrest = 0;
    notex(rest, nrest);
    all.lennote(ivx, f) = saved;
    notexq = notexq.substr(0, static_cast<std::size_t>(lnote)) + rest.substr(0, static_cast<std::size_t>(nrest));
    lnote = static_cast<int>(notexq.size());
    all.ipbmfst(ivx, ibm) = f + 1;
    return isRest(ivx, f + 1);
}

}  // namespace

void beamstrt(std::string& notexq, int& lnote, int iseg, const BarArrays& bar) {
    const int ivx = commvl.ivx;
    const int iv = all.iv;
    const int ibm = all.ibmcur(ivx);
    const int f = all.ipbmfst(ivx, ibm);
    const int m1 = multOf(ivx, f);
    const int ip = all.ippos(all.jposcur);
    int& state = strtmid.ibmstate(ivx);
    const bool anchored = flagOn(all.iaccflg(ivx, ip), field::lbmcontn);

    // 1.-2. Geometry, or the height recorded by the beam this one continues.
    const bool measured = state == 0 && !anchored;
    if (measured) setupb();
    if (anchored) {
        const int j = ++comxtup.ibmanch(ivx);
        comxtup.levbmstrt(ivx) = comxtup.levanch(ivx, j);
    }

    // 3.
    notexq.clear();
    lnote = 0;
    comdraw.lbmvisible(ivx) = 1;

    // 4. Xtuplet opening.
    const std::int32_t restf = all.irestflg(ivx, f);
    if (flagOn(restf, field::ltupbeg) && state != 2) {
        comxtup.lxtupon(ivx) = 1;
        // A second leading rest takes over the xtuplet already counted.
        if (!(state == 1 && !measured)) ++comxtup.ixtcur(ivx);
        const int k = comxtup.ixtcur(ivx);
        int iud = 0;
        int ivxt = 0;
        int ixtoff = 0;
        float xlev = 0.0f;
        xtupletSide(f, comxtup.nxtnotes(ivx, k), iud, ivxt, ixtoff, xlev);
        bool visible = !flagOn(all.marknote(ivx, f), field::lnobeam);
        for (int i = f; i <= all.ipbmlst(ivx, ibm); ++i) {
            if (multOf(ivx, i) <= 0) visible = false;
        }
        comdraw.lbmvisible(ivx) = visible ? 1 : 0;
        const bool numberOff = flagOn(all.marknote(ivx, f), field::ltupoff);
        int levnum = 0;
        if (!(numberOff && m1 > 0)) {
            const int given = getField(all.iaccflg(ivx, f), field::ntupnum);
            const int number = given != 0 ? given : comxtup.nxtprint(ivx, k);
            putxtn(number, ixtoff, m1, iud, comask.hdwidth, comask.ptperel1, comxtup.levbmstrt(ivx),
                   comxtup.ibmslope(ivx), all.slopefac, xlev, all.marknote(ivx, f), lnote, notexq, ncmid(iv, f),
                   levnum, comxtup.xxtmid(ivx, k), ivxt, restf, comnvst.tuplettex && !visible);
        }
        if (!visible) {
            if (!numberOff) xtbracket(f, levnum, ivxt, iseg, bar, notexq, lnote);
            if (state == 1) {
                const char* rest = m1 == 0 ? "qp" : m1 == 1 ? "ds" : m1 == 2 ? "qs" : m1 == 3 ? "hs" : "hpause";
                notexq = notexq.substr(0, static_cast<std::size_t>(lnote)) + macro(rest);
                lnote = static_cast<int>(notexq.size());
                state = 0;
            }
            return;
        }
        if (state == 1) {
            if (leadingRest(ibm, f, 1 << (4 - m1), notexq, lnote)) {
                setFlag(all.marknote(ivx, f + 1), field::ltupoff);
                setFlag(all.irestflg(ivx, f + 1), field::ltupbeg);
            } else {
                state = 2;
            }
            return;
        }
    } else if (state == 1) {
        // A plain beam that begins with a rest: the rest alone, with its own
        // duration; the beam opens at the first note that is not a rest.
        if (!leadingRest(ibm, f, all.lennote(ivx, f), notexq, lnote)) state = 2;
        return;
    }

    // 5. An xtuplet whose beam has only this note left.
    if (comxtup.lxtupon(ivx) != 0 && all.ipbmlst(ivx, ibm) == f) {
        state = 4;
        return;
    }

    // 6. The user's height and slope.
    int& lev = comxtup.levbmstrt(ivx);
    int& slope = comxtup.ibmslope(ivx);
    const float slopefac = all.slopefac;
    if (comxtup.ibmanch(ivx) == 0) {
        const int hgt = getField(all.iposbm(ivx, f), field::ibmhgt30);
        if (hgt != 0) {
            lev += hgt - 30;
            for (int j = 1; j <= comxtup.nbmanch(ivx); ++j) comxtup.levanch(ivx, j) += hgt - 30;
        }
        const int slp = getField(all.iposbm(ivx, f), field::ibmslp30);
        if (slp != 0) {
            slope = std::clamp(slope + slp - 30, -kMaxSlope, kMaxSlope);
            if (comxtup.nbmanch(ivx) > 0) {
                int k = 0;
                for (int j = 2; j <= comipb.nbmnotes; ++j) {
                    if (!flagOn(all.iaccflg(ivx, comipb.ipbeam(j)), field::lbmcontn)) continue;
                    comxtup.levanch(ivx, ++k) = truncInt(
                        static_cast<float>(lev) + (static_cast<float>(slope) / slopefac) * comxtup.xbmnote(j),
                        "a beam's continuation level");
                }
            }
        }
    }

    // 7.-8. Extra levels, and a first note beyond the beam in a forced beam.
    const int extra = getField(all.marknote(ivx, f), field::nbmxtra);
    const char side = all.ulbeam(ivx, ibm);
    const bool up = side == 'u';
    bool offset = false;
    if (flagOn(all.iposbm(ivx, f), field::lbminfb)) {
        const int levf = all.levnote(ivx, f);
        if (up && lev + kBeyondBeam < levf) {
            notexq += macro("loff{");
            offset = true;
        } else if (!up && levf < lev - kBeyondBeam) {
            notexq += macro("roff{");
            offset = true;
        }
        lnote = static_cast<int>(notexq.size());
        const float y = static_cast<float>(slope) * comxtup.xbmnote(comipb.nbmnotes) / slopefac;
        const float last = static_cast<float>(all.levnote(ivx, all.ipbmlst(ivx, ibm)));
        const float line = static_cast<float>(lev) + y;
        strtmid.lendflip(ivx) = up ? (line + static_cast<float>(kBeyondBeam) < last ? 1 : 0)
                                   : (last < line - static_cast<float>(kBeyondBeam) ? 1 : 0);
    }

    // 9.-11. "\i", the levels, the side, the number, the start pitch, the slope.
    ntrbbb(m1 + extra, 'i', side, ivx, notexq, lnote);
    if (state == 2) {
        lev = nearestInt(static_cast<float>(lev) + static_cast<float>(slope) * comxtup.xbmnote(1) / slopefac,
                         "a beam's start level");
    }
    static std::string pitch;  // reused from beam to beam
    int np = 0;
    notefq(pitch, np, lev, ncmid(iv, f));
    notexq.append(pitch, 0, static_cast<std::size_t>(np));
    appendSlopeText(notexq, slope);
    lnote = static_cast<int>(notexq.size());

    // 12.-13. Extra levels close at once.
    for (int k = m1 + extra; k > m1; --k) ntrbbb(k, 't', side, ivx, notexq, lnote);
    if (offset) {
        notexq += "}";
        lnote = static_cast<int>(notexq.size());
    }

    // 14.-16.
    raiseFigureDrop(f, m1);
    reserveClearance(f, m1);
    if (state == 2) state = 0;
}

}  // namespace zvk
