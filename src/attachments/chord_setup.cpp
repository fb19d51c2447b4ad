// The chord set-up before a chord is measured or written: its notes, its extent, the heads of seconds, the ranks of its accidentals.
#include <algorithm>
#include <cstdint>

#include "attachments/chord_placement.hpp"
#include "attachments/chords.hpp"
#include "common/console.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/per_note_store.hpp"
#include "common/stop.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// Highest rank the chord-note word holds.
constexpr int kMaxStoredRank = 7;

// Per level: 0 empty, -1 the main note, k > 0 chord note k.
using LevelTable = Table<int, kChordLevelLo, kChordLevelHi, "chord level table">;

bool belongsTo(int k, int ivx, int inote) {
    const std::int32_t w = comtrill.icrdword(k);
    return getField(w, field::crdip) == inote && getField(w, field::crdivx) == ivx;
}

void setChordFlag(int k, BitField f) { setFlag(comtrill.icrdword(k), f); }

// The level table of the chord being set up. It is kept from chord to chord:
// only the levels one chord marks are cleared for the next.
struct ChordLevels {
    LevelTable lev;
    Table<int, 1, kChordAccidentals, "chord levels marked"> marked;  // the main note and the chord notes
    int nmarked = 0;

    // Clears the levels the last chord marked.
    LevelTable& fresh() {
        for (int i = 1; i <= nmarked; ++i) lev(marked(i)) = 0;
        nmarked = 0;
        return lev;
    }

    void mark(int level, int value) {
        lev(level) = value;
        marked(nmarked + 1) = level;
        ++nmarked;
    }
};

// Heads of seconds with the stem up: of each pair from the bottom the upper
// head moves right.
void secondsStemUp(const LevelTable& lev, int j, std::int32_t& iaccflg) {
    for (;;) {
        if (lev(j + 1) == -1) {
            setFlag(iaccflg, field::lheadrx);
            setChordFlag(lev(j), field::crdright);
        } else {
            setChordFlag(lev(j + 1), field::crdright);
        }
        bool more = false;
        for (int i = j + 2; i < kChordLevelHi; ++i) {
            if (lev(i) != 0 && lev(i + 1) != 0) {
                j = i;
                more = true;
                break;
            }
        }
        if (!more) return;
    }
}

// Heads of seconds with the stem down: of each pair from the top the lower
// head moves left.
void secondsStemDown(const LevelTable& lev, int j, std::int32_t& iaccflg) {
    int i = kChordLevelHi;
    while (i >= j + 1) {
        if (lev(i) != 0 && lev(i - 1) != 0) {
            if (lev(i - 1) == -1) {
                setFlag(iaccflg, field::lheadlx);
                setChordFlag(lev(i), field::crdleft);
            } else {
                setChordFlag(lev(i - 1), field::crdleft);
            }
            i -= 2;
        } else {
            i -= 1;
        }
    }
}

}  // namespace

bool accidentalWritten(int code) { return accidentalShape(code & 7) != 0; }

void precrd(int ivx, int inote, char stemchq, bool isstoresh, int& iaccroom) {
    std::int32_t& iaccflg = all.iaccflg(ivx, inote);
    std::int32_t& irestflg = all.irestflg(ivx, inote);
    const int levnote = all.levnote(ivx, inote);

    // 1. The chord's first note.
    static ChordLevels levels;
    const LevelTable& lev = levels.fresh();
    int first = 0;
    for (int k = 1; k <= comtrill.ncrdnote; ++k) {
        if (belongsTo(k, ivx, inote)) {
            first = k;
            break;
        }
    }
    if (first == 0) {
        consoleWrite("\n");
        consoleLine("Failed to find first chord note. Send source to Dr. Yav!");
        stop1();
    }
    comtrill.icrdfirst = first;

    // 2. The main note. Accidentals without a shape are neither placed nor ranked.
    static ChordAccidentals acc;  // reused from chord to chord: every rank read is set below
    acc.nacc = 0;
    acc.ivx = ivx;
    acc.inote = inote;
    acc.levnote = levnote;
    comtrill.levcrdmin = levnote;
    comtrill.levcrdmax = levnote;
    levels.mark(levnote, -1);
    int levacchi = -100;
    int levacclo = 1000;
    if (accidentalWritten(getField(iaccflg, field::iaccnt))) {
        acc.nacc = 1;
        acc.list(1) = 0;
        acc.rank(0) = 1;
        levacchi = levnote;
        levacclo = levnote;
    }

    // 3. The chord notes, their extent and the ranks of their accidentals.
    const bool laccao = flagOn(iaccflg, field::laccao);
    for (int k = first;; ++k) {
        const std::int32_t w = comtrill.icrdword(k);
        const int levk = getField(w, field::crdlev);
        levels.mark(levk, k);
        if (levk < comtrill.levcrdmin) comtrill.levcrdmin = levk;
        if (levk > comtrill.levcrdmax) comtrill.levcrdmax = levk;
        if (flagOn(w, field::crdhasac) && accidentalWritten(getField(w, field::crdaccode))) {
            if (!laccao) {
                int rank = 1;
                for (int l = 1; l <= acc.nacc; ++l) {
                    const int e = acc.list(l);
                    const int leve = e == 0 ? levnote : getField(comtrill.icrdword(e), field::crdlev);
                    if (levk < leve)
                        rank += 1;
                    else
                        acc.rank(e) += 1;
                }
                acc.rank(k) = rank;
            } else {
                acc.rank(k) = 0;  // unranked
            }
            acc.nacc += 1;
            acc.list(acc.nacc) = k;
            if (levk > levacchi) levacchi = levk;
            if (levk < levacclo) levacclo = levk;
        }
        if (k == comtrill.ncrdnote || !belongsTo(k + 1, ivx, inote)) {
            comtrill.icrdlast = k;
            break;
        }
    }
    if (!laccao) {
        for (int l = 1; l <= acc.nacc; ++l) {
            const int e = acc.list(l);
            if (e > 0) setField(comtrill.icrdsh(e), field::crdaccrk, std::min(acc.rank(e), kMaxStoredRank));
        }
    }

    // 4. Heads of seconds, unless a head side is already decided.
    if (!flagOn(irestflg, field::lheadr) && !flagOn(irestflg, field::lheadl)) {
        int j = 0;
        bool found = false;
        // Only the chord's own levels, levcrdmin to levcrdmax, are set.
        const int from = std::max(kChordLevelLo, comtrill.levcrdmin);
        const int below = std::min(kChordLevelHi, comtrill.levcrdmax);
        for (int i = from; i < below; ++i) {
            if (lev(i) != 0 && lev(i + 1) != 0) {
                j = i;
                found = true;
                break;
            }
        }
        if (found) {
            if (stemchq == 'u') {
                setFlag(irestflg, field::lheadr);
                secondsStemUp(lev, j, iaccflg);
            } else {
                setFlag(irestflg, field::lheadl);
                secondsStemDown(lev, j, iaccflg);
            }
        }
    }

    // 5. The accidentals' placement.
    if (acc.nacc > 0) crdaccs(acc, levacchi, levacclo, isstoresh, iaccroom);
}

}  // namespace zvk
