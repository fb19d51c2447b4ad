// Beam geometry: the notes, slope, start level, xtuplets and continuation levels of a beam before it is opened.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "barwriter/beam_writers.hpp"
#include "common/exact_memo.hpp"
#include "common/format.hpp"
#include "common/records/bar_layout.hpp"
#include "common/records/beam_state.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// Slope units are limited to this magnitude.
constexpr int kMaxSlope = 9;
// A pairwise slope below this magnitude is horizontal and counts three times.
constexpr float kFlatSlope = 0.0001f;

int clampSlope(int s) { return std::clamp(s, -kMaxSlope, kMaxSlope); }

float sqrtf32(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }

inline bool isRest(int ivx, int ip) { return flagOn(all.irestflg(ivx, ip), field::lrest); }

// The median of the pairwise slopes of n notes at levels level[1..n] and
// offsets x[1..n], horizontal pairs three times, the slopes gathered in
// slopes (room for three times the pairs).
float medianOfSlopes(int n, const int* level, const float* x, float* slopes) {
    int c = 0;
    for (int i = 1; i <= n - 1; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            const float dl = static_cast<float>(level[j] - level[i]);
            const float s = dl / (x[j] - x[i]);
            const int times = std::fabs(s) < kFlatSlope ? 3 : 1;
            for (int t = 0; t < times; ++t) slopes[c++] = s;
        }
    }
    if (c == 1) return slopes[0];
    std::sort(slopes, slopes + c);
    const auto entry = [&](int k) { return slopes[k - 1]; };
    const float b = entry(c / 2 + 1);
    if (c % 2 != 0) return b;
    const float a = entry(c / 2);
    const float tol = comtol.comptol;
    if (std::fabs(a) < std::fabs(b) - tol) return a;
    if (std::fabs(a + b) < tol) {
        float sum = 0.0f;
        for (int k = 0; k < c; ++k) sum += slopes[k];
        return sum >= 0.0f ? std::fabs(b) : -std::fabs(b);
    }
    return b;
}

// Beams of at most this many notes keep their median slopes in memos (one
// for beams of up to four notes, one for longer ones): the same levels and
// offsets come back from bar to bar.
constexpr int kMemoNotes = 8;
constexpr int kMemoSlopes = 3 * kMemoNotes * (kMemoNotes - 1) / 2;

// Levels that fit in 16 bits are kept two to a key word.
bool levelsFitHalfWords(int n, const int* level) {
    for (int i = 1; i <= n; ++i) {
        if (level[i] < -32768 || level[i] > 32767) return false;
    }
    return true;
}

// The median slope of n notes (n at most N, levels of 16 bits), from the
// memo of beams of up to N notes. The key: the tolerance, the number of
// notes, their levels two to a word and their offsets (the unused words 0).
template <int N>
float keptMedianSlope(int n, const int* level, const float* x) {
    using Memo = ExactMemo<float, 2 + N / 2 + N, 256>;
    static Memo kept;
    typename Memo::Key key{};
    key[0] = keyBits(comtol.comptol);
    key[1] = static_cast<std::uint32_t>(n);
    for (int i = 1; i <= n; ++i) {
        const auto half = static_cast<std::uint32_t>(static_cast<std::uint16_t>(level[i]));
        key[static_cast<std::size_t>(2 + (i - 1) / 2)] |= half << (16 * ((i - 1) % 2));
        key[static_cast<std::size_t>(2 + N / 2 + i - 1)] = keyBits(x[i]);
    }
    return kept.get(key, [&] {
        float slopes[kMemoSlopes];
        return medianOfSlopes(n, level, x, slopes);
    });
}

// The median slope of the beam's n notes (comipb.ipbeam, comxtup.xbmnote).
float medianSlope(int n) {
    const int ivx = commvl.ivx;
    // The notes' levels and offsets, looked up once for all the pairs.
    int level[kBeamNotes + 1];
    float x[kBeamNotes + 1];
    for (int i = 1; i <= n; ++i) {
        level[i] = all.levnote(ivx, comipb.ipbeam(i));
        x[i] = comxtup.xbmnote(i);
    }
    if (n <= kMemoNotes && levelsFitHalfWords(n, level)) {
        return n <= kMemoNotes / 2 ? keptMedianSlope<kMemoNotes / 2>(n, level, x)
                                   : keptMedianSlope<kMemoNotes>(n, level, x);
    }
    static std::vector<float> slopes;  // reused from beam to beam
    slopes.resize(static_cast<std::size_t>(3 * n * (n - 1) / 2));
    return medianOfSlopes(n, level, x, slopes.data());
}

// Steps 4 to 9 of the geometry: the slope, start level and stems of the
// beam's n notes gathered in comipb and comxtup (first note ipb1), left in
// comipb.medslope, comxtup.ibmslope and comxtup.levbmstrt.
void beamLine(int ivx, int iv, int ibm, int n, int ipb1, bool horiz) {
    int& slope = comxtup.ibmslope(ivx);
    int& lev = comxtup.levbmstrt(ivx);
    const float slopefac = all.slopefac;

    // 4. Slope.
    slope = 0;
    if (!horiz && n >= 2) {
        comipb.medslope = medianSlope(n);
        slope = clampSlope(nearestInt(0.5f * comipb.medslope * slopefac, "a beam slope"));
    }

    // 5. Start level: the mean level less the slope times the mean offset.
    const auto rise = [&]() { return static_cast<float>(slope) / slopefac; };
    lev = nearestInt((comipb.bmlevsum - rise() * comipb.bmxsum) / static_cast<float>(n), "a beam's start level");

    // 6. Stems.
    const char side = all.ulbeam(ivx, ibm);
    const int u = side == 'u' ? 1 : -1;
    const float uf = static_cast<float>(u);
    const float bmstemx = combmh.bmstemx;
    const auto extra = [&](int ip) {
        return bmstemx * static_cast<float>(getField(all.mbeamst(ivx, ip), field::mult8) - 9);
    };
    const float e1 = extra(ipb1);
    float stems[kBeamNotes + 1];  // entries 1 to n
    float smallest = 100.0f;
    for (int i = 1; i <= n; ++i) {
        const int ip = comipb.ipbeam(i);
        const float tip = static_cast<float>(lev) + uf * (all.stemdef + e1) + rise() * comxtup.xbmnote(i) -
                          uf * extra(ip);
        const float s = tip - static_cast<float>(all.levnote(ivx, ip));
        stems[i] = s;
        smallest = std::min(smallest, uf * s);
    }

    // 7. Minimum stem.
    if (smallest < all.stemmin) {
        const int moved = nearestInt(static_cast<float>(lev) + uf * (all.stemmin - smallest), "a beam's start level");
        const float e = static_cast<float>(moved - lev);
        lev = moved;
        for (int i = 1; i <= n; ++i) stems[i] += e;
    }
    float sumsq = 0.0f;
    for (int i = 1; i <= n; ++i) sumsq += stems[i] * stems[i];
    const float s1 = stems[1];
    const float sn = stems[n];

    // 8. Least-squares fallback when the stems are too uneven.
    if (comxtup.lxtupon(ivx) == 0 && !horiz) {
        const float rms = sqrtf32(sumsq / static_cast<float>(n));
        if (rms > all.rmsstmax && (std::fabs(s1) < all.rmsstmax || std::fabs(sn) < all.rmsstmax)) setbm2();
    }

    // 9. Middle-line rule: the beam keeps within 7 levels (and its extra
    // levels) beyond the middle line on the note-head side.
    const int m1 = ncmid(iv, ipb1);
    const int mn = ncmid(iv, comipb.ipbeam(n));
    const float xn = comxtup.xbmnote(n);
    float lend = static_cast<float>(lev) + rise() * xn;
    const bool a = uf * static_cast<float>(lev - m1) + e1 + 7.0f < 0.0f;
    const bool b = uf * (lend - static_cast<float>(mn)) + e1 + 7.0f < 0.0f;
    if (a) lev = nearestInt(static_cast<float>(m1) - uf * (e1 + 7.0f), "a beam's start level");
    if (b) lend = static_cast<float>(nearestInt(static_cast<float>(mn) - uf * (e1 + 7.0f), "a beam's end level"));
    if ((a || b) && !horiz) {
        // One note has no run to slope over.
        slope = xn != 0.0f ? clampSlope(nearestInt((lend - static_cast<float>(lev)) * slopefac / xn, "a beam slope"))
                           : 0;
    }

}

// The result of beamLine for one beam.
struct BeamLine {
    float medslope = 0.0f;
    int slope = 0;
    int lev = 0;
};

// Beams of at most this many notes keep their lines in memos (one for beams
// of up to four notes, one for longer ones): the same beams come back from
// bar to bar.
constexpr int kLineMemoNotes = 8;

// The notes of a beam as beamLine reads them: level, multiplicity field and
// offset of each, 1 to n.
struct BeamNotes {
    int level[kLineMemoNotes + 1];
    int mult[kLineMemoNotes + 1];
    float x[kLineMemoNotes + 1];
};

// beamLine from the memo of beams of up to N notes (n at most N, levels of
// 12 bits, kept two to a key word with their multiplicities, one middle
// line for the staff). beamLine reads the notes' levels,
// multiplicities and offsets, their sums, the first note's horizontal flag,
// the beam's side, the staff's middle line, whether an xtuplet is open, and
// the tolerance, stem and slope settings: the key holds all of them but the
// sums, which are those of the levels and offsets in the key, added in their
// order (the unused note words 0).
template <int N>
void keptBeamLine(int ivx, int iv, int ibm, int n, int ipb1, bool horiz, const BeamNotes& notes) {
    constexpr std::size_t s = N / 2 + N;  // the first word after the notes'
    using Memo = ExactMemo<BeamLine, s + 8, 256>;
    static Memo kept;
    typename Memo::Key key{};
    const bool up = all.ulbeam(ivx, ibm) == 'u';
    const bool xtup = comxtup.lxtupon(ivx) != 0;
    // The notes' words come first: the settings after them mix them into the
    // slot's choice.
    for (int i = 1; i <= n; ++i) {
        const std::uint32_t half = (static_cast<std::uint32_t>(notes.level[i]) & 0xFFFU) |
                                   static_cast<std::uint32_t>(notes.mult[i]) << 12;
        key[static_cast<std::size_t>((i - 1) / 2)] |= half << (16 * ((i - 1) % 2));
        key[static_cast<std::size_t>(N / 2 + i - 1)] = keyBits(notes.x[i]);
    }
    key[s] = static_cast<std::uint32_t>(n) | (horiz ? 1U << 8 : 0U) | (up ? 1U << 9 : 0U) | (xtup ? 1U << 10 : 0U);
    key[s + 1] = static_cast<std::uint32_t>(comcc.levmidch(iv, 1));
    key[s + 2] = keyBits(all.stemdef);
    key[s + 3] = keyBits(all.stemmin);
    key[s + 4] = keyBits(all.rmsstmax);
    key[s + 5] = keyBits(all.slopefac);
    key[s + 6] = keyBits(combmh.bmstemx);
    key[s + 7] = keyBits(comtol.comptol);
    const BeamLine& line = kept.get(key, [&] {
        beamLine(ivx, iv, ibm, n, ipb1, horiz);
        return BeamLine{comipb.medslope, comxtup.ibmslope(ivx), comxtup.levbmstrt(ivx)};
    });
    comipb.medslope = line.medslope;
    comxtup.ibmslope(ivx) = line.slope;
    comxtup.levbmstrt(ivx) = line.lev;
}

}  // namespace

void setupb() {
    const int ivx = commvl.ivx;
    const int iv = all.iv;
    const int ibm = all.ibmcur(ivx);
    const int ipfirst = all.ipbmfst(ivx, ibm);
    const int iplast = all.ipbmlst(ivx, ibm);

    // 1. Start.
    comxtup.ixtcur(ivx) = 0;
    comxtup.nbmanch(ivx) = 0;
    comxtup.ibmanch(ivx) = 0;
    if (isRest(ivx, ipfirst)) strtmid.ibmstate(ivx) = 1;
    const float x0 = all.xnotesk(ivx, ipfirst);
    comipb.nbmnotes = 0;
    comipb.bmxsum = 0.0f;
    comipb.bmlevsum = 0.0f;

    // 2. The non-rest notes, the flagged notes and the xtuplets.
    int ndoubled = 0;
    int xtfirst = 0;  // first note of the open xtuplet, 0 when none is open
    BeamNotes notes;  // the first notes' levels, multiplicities and offsets, for the line's memo
    bool twelveBits = true;  // whether those levels fit in 12 bits
    for (int ip = ipfirst; ip <= iplast; ++ip) {
        const std::int32_t acc = all.iaccflg(ivx, ip);
        if (!isRest(ivx, ip)) {
            const int n = ++comipb.nbmnotes;
            comipb.ipbeam(n) = ip;
            const float x = all.xnotesk(ivx, ip) - x0;
            const int level = all.levnote(ivx, ip);
            comxtup.xbmnote(n) = x;
            comipb.bmxsum += x;
            comipb.bmlevsum += static_cast<float>(level);
            if (n <= kLineMemoNotes) {
                twelveBits = twelveBits && level >= -2048 && level <= 2047;
                notes.level[n] = level;
                notes.mult[n] = getField(all.mbeamst(ivx, ip), field::mult8);
                notes.x[n] = x;
            }
            if (flagOn(acc, field::lbmcontn)) {
                const int j = ++comxtup.nbmanch(ivx);
                comxtup.levanch(ivx, j) = n;
            }
        }
        const bool doubled = flagOn(acc, field::ltupdbl);
        if (doubled) ++ndoubled;
        const int len = all.lennote(ivx, ip);
        if (xtfirst == 0 && len == 0) {
            ++comxtup.ixtcur(ivx);
            xtfirst = ip;
            ndoubled = doubled ? 1 : 0;
        } else if (xtfirst > 0 && len > 0) {
            const int k = comxtup.ixtcur(ivx);
            const int nx = ip - xtfirst + 1;
            comxtup.nxtnotes(ivx, k) = nx;
            comxtup.nxtprint(ivx, k) = nx + ndoubled;
            const int m = (xtfirst + ip) / 2;
            float mid = comeskz2.eskzadj(ivx, m) - comeskz2.eskzadj(ivx, xtfirst);
            if (nx % 2 == 0) mid += 0.5f * (comeskz2.eskzadj(ivx, m + 1) - comeskz2.eskzadj(ivx, m));
            comxtup.xxtmid(ivx, k) = mid;
            xtfirst = 0;
        }
    }

    // 3.
    comxtup.ixtcur(ivx) = 0;
    comipb.medslope = 0.0f;

    const int n = comipb.nbmnotes;
    int& slope = comxtup.ibmslope(ivx);
    int& lev = comxtup.levbmstrt(ivx);
    if (n == 0) {
        // A beam of rests alone: level with the middle line.
        slope = 0;
        lev = ncmid(iv, ipfirst);
        return;
    }
    const int ipb1 = comipb.ipbeam(1);
    const bool horiz = flagOn(all.marknote(ivx, ipb1), field::lbmhoriz);

    // 4.-9. The slope, start level and stems, from a memo when the beam is
    // short and its staff has one middle line.
    if (n <= kLineMemoNotes && comcc.nclefch(iv) == 1 && twelveBits) {
        if (n <= kLineMemoNotes / 2) {
            keptBeamLine<kLineMemoNotes / 2>(ivx, iv, ibm, n, ipb1, horiz, notes);
        } else {
            keptBeamLine<kLineMemoNotes>(ivx, iv, ibm, n, ipb1, horiz, notes);
        }
    } else {
        beamLine(ivx, iv, ibm, n, ipb1, horiz);
    }
    const float slopefac = all.slopefac;
    const auto rise = [&]() { return static_cast<float>(slope) / slopefac; };

    // 10. Levels at the flagged notes.
    for (int j = 1; j <= comxtup.nbmanch(ivx); ++j) {
        const int at = comxtup.levanch(ivx, j);
        comxtup.levanch(ivx, j) =
            truncInt(static_cast<float>(lev) + rise() * comxtup.xbmnote(at), "a beam's continuation level");
    }
}

void setbm2() {
    const int ivx = commvl.ivx;
    const int n = comipb.nbmnotes;
    const float nf = static_cast<float>(n);
    float sumx2 = 0.0f;
    float sumlx = 0.0f;
    for (int i = 1; i <= n; ++i) {
        const float x = comxtup.xbmnote(i);
        sumx2 += x * x;
        sumlx += static_cast<float>(all.levnote(ivx, comipb.ipbeam(i))) * x;
    }
    const float sumx = comipb.bmxsum;
    const float suml = comipb.bmlevsum;
    const float slopefac = all.slopefac;
    int& slope = comxtup.ibmslope(ivx);
    int& lev = comxtup.levbmstrt(ivx);
    const float denom = nf * sumx2 - sumx * sumx;
    slope = denom != 0.0f
                ? clampSlope(nearestInt(0.5f * slopefac * (nf * sumlx - sumx * suml) / denom, "a beam slope"))
                : 0;
    lev = nearestInt((suml - (static_cast<float>(slope) / slopefac) * sumx) / nf, "a beam's start level");
    const int u = all.ulbeam(ivx, all.ibmcur(ivx)) == 'u' ? 1 : -1;
    const float uf = static_cast<float>(u);
    float smallest = 100.0f;
    for (int i = 1; i <= n; ++i) {
        const float x = comxtup.xbmnote(i);
        const float stem = static_cast<float>(lev) + uf * all.stemdef + static_cast<float>(slope) * x / slopefac -
                           static_cast<float>(all.levnote(ivx, comipb.ipbeam(i)));
        smallest = std::min(smallest, uf * stem);
    }
    if (smallest < all.stemmin) {
        lev = nearestInt(static_cast<float>(lev) + uf * (all.stemmin - smallest), "a beam's start level");
    }
}

}  // namespace zvk
