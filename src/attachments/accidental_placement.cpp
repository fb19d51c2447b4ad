// The horizontal placement of a chord's accidentals: shapes, contour, the cost of an order and the choice of order.
#include "attachments/chord_placement.hpp"

#include <cmath>
#include <cstdint>
#include <utility>

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/per_note_store.hpp"
#include "common/stop.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

struct Point {
    float x;
    float y;
};

// One edge of an accidental shape: its points, y relative to the
// accidental's level; the edge between point g and g+1 lies at x of point g.
struct Edge {
    int n;
    Point p[6];
};

// Right and left edges of the shapes 1 flat, 2 sharp, 3 natural, 4 double
// flat, 5 double sharp. The left edge of the double flat ends at height 0.
constexpr Edge kRightEdge[6] = {
    {0, {}},
    {3, {{-0.05f, -1.4f}, {-0.75f, 0.96f}, {0.0f, 3.15f}}},
    {4, {{-0.38f, -2.9f}, {-0.2f, -1.04f}, {-0.38f, 1.64f}, {0.0f, 2.9f}}},
    {3, {{-0.34f, -3.0f}, {-0.8f, 1.48f}, {0.0f, 3.0f}}},
    {3, {{-0.05f, -1.4f}, {-0.75f, 0.96f}, {0.0f, 3.15f}}},
    {2, {{-0.15f, -1.2f}, {0.0f, 1.2f}}},
};
constexpr Edge kLeftEdge[6] = {
    {0, {}},
    {2, {{-1.0f, -1.4f}, {0.0f, 3.15f}}},
    {4, {{-1.02f, -2.9f}, {-1.2f, -1.64f}, {-1.02f, 1.04f}, {0.0f, 2.9f}}},
    {3, {{-0.6f, -3.0f}, {-1.04f, -1.48f}, {0.0f, 3.0f}}},
    {3, {{-1.65f, -1.4f}, {0.0f, 3.15f}, {0.0f, 0.0f}}},
    {2, {{-1.2f, -1.2f}, {0.0f, 1.2f}}},
};

constexpr float kNoMove = 0.0001f;          // a smaller shift is no shift
constexpr float kLeastShift = -5.35f;       // the least shift the field holds
constexpr float kOrderPenalty = 1000.0f;    // cost of an order that pushes past a neighbour
constexpr float kNoCostYet = 100000.0f;     // start of the search for the cheapest order
constexpr int kMaxOrderTrials = 5041;       // every order of seven accidentals, and one more step
constexpr int kNoShiftField = 107;          // field value of "no movement"

// Level, code, option A and shift field of an accidental list entry.
struct AccidentalOf {
    int level;
    int code;
    bool adds;
    int shiftField;
};

AccidentalOf accidentalOf(const ChordAccidentals& acc, int entry) {
    if (entry == 0) {
        const std::int32_t w = all.iaccflg(acc.ivx, acc.inote);
        return {acc.levnote, getField(w, field::iaccnt), flagOn(w, field::lacca), getField(w, field::iaccdx)};
    }
    const std::int32_t w = comtrill.icrdword(entry);
    return {getField(w, field::crdlev), getField(w, field::crdaccode), flagOn(w, field::crdaccadd),
            getField(comtrill.icrdsh(entry), field::crdaccdx)};
}

void storeShiftField(const ChordAccidentals& acc, int entry, int value) {
    if (entry == 0)
        setField(all.iaccflg(acc.ivx, acc.inote), field::iaccdx, value);
    else
        setField(comtrill.icrdsh(entry), field::crdaccdx, value);
}

// The accidental's left edge, shifted by u, replaces the part of the
// contour it covers.
void insertLeftEdge(Contour& c, const Edge& left, int level, float u, int code) {
    const float ytop = static_cast<float>(level) + left.p[left.n - 1].y;
    const float ybot = static_cast<float>(level) + left.p[0].y;
    int t = 0;
    for (int p = c.n; p >= 1; --p) {
        if (c.y(p) < ytop) {
            t = p;
            break;
        }
    }
    if (t == 0) {
        consoleLine("Ugh0! in crdaccs");
        stop1();
    }
    int b = 0;
    for (int p = t; p >= 1; --p) {
        if (c.y(p) < ybot) {
            b = p;
            break;
        }
    }
    if (b == 0) {
        consoleLine("Oops2!");
        stop1();
    }
    Contour out;
    for (int p = 1; p <= b; ++p) {
        out.x(p) = c.x(p);
        out.y(p) = c.y(p);
        out.code(p) = c.code(p);
    }
    out.n = b;
    auto push = [&out](float px, float py, int pcode) {
        out.n += 1;
        out.x(out.n) = px;
        out.y(out.n) = py;
        out.code(out.n) = pcode;
    };
    for (int g = 0; g < left.n - 1; ++g) push(left.p[g].x + u, static_cast<float>(level) + left.p[g].y, code);
    push(c.x(t), ytop, c.code(t));
    for (int p = t + 1; p <= c.n; ++p) push(c.x(p), c.y(p), c.code(p));
    c = out;
}

}  // namespace

void Contour::start() {
    n = 2;
    x(1) = 0.0f;
    y(1) = -1000.0f;
    code(1) = -1;
    x(2) = 0.0f;
    y(2) = 1000.0f;
    code(2) = -1;
}

void Contour::insertAfter(int p, float px, float py, int pcode) {
    for (int q = n; q > p; --q) {
        x(q + 1) = x(q);
        y(q + 1) = y(q);
        code(q + 1) = code(q);
    }
    x(p + 1) = px;
    y(p + 1) = py;
    code(p + 1) = pcode;
    n += 1;
}

void Contour::addNotch(int lev) {
    const float below = static_cast<float>(lev - 1);
    for (int p = 1; p < n; ++p) {
        if (y(p + 1) > below) {
            insertAfter(p, -1.2f, below, -2);
            insertAfter(p + 1, 0.0f, static_cast<float>(lev + 1), -1);
            return;
        }
    }
}

int accidentalShape(int code) {
    switch (code) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 5: return 4;
    case 6: return 5;
    default: return 0;
    }
}

void crdacc(const ChordAccidentals& acc, const Table<int, 1, kChordAccidentals, "accidental order">& order,
            float& cost, bool isfinal, Contour contour, bool isstoresh, int& iaccroom) {
    cost = 0.0f;
    float umin = 1000.0f;
    const bool laccao = flagOn(all.iaccflg(acc.ivx, acc.inote), field::laccao);
    for (int l = 1; l <= acc.nacc; ++l) {
        const int entry = order(l);
        const AccidentalOf a = accidentalOf(acc, entry);
        const int shape = accidentalShape(a.code);
        if (shape == 0) continue;  // no shape: nothing to place (never listed)
        const Edge& right = kRightEdge[shape];
        float u = 0.0f;
        int hit = -1;
        for (int g = 0; g < right.n - 1; ++g) {
            const float bottom = static_cast<float>(a.level) + right.p[g].y;
            const float top = static_cast<float>(a.level) + right.p[g + 1].y;
            for (int p = 1; p < contour.n; ++p) {
                if (!(contour.y(p) < top)) continue;
                if (contour.y(p + 1) > bottom && contour.x(p) - right.p[g].x < u) {
                    u = contour.x(p) - right.p[g].x;
                    hit = contour.code(p);
                }
                if (contour.y(p + 1) > top) break;
            }
        }
        if (!isfinal && !laccao && std::fabs(u) > kNoMove) {
            const int r = acc.rank(entry);
            const int h = hit < 0 ? 0 : acc.rank(hit);
            if (h != 0 && h + 1 != r) {
                cost = kOrderPenalty;
                return;
            }
        }
        cost = cost + u * u;
        if (isfinal && std::fabs(u) > kNoMove) {
            if (a.adds && a.shiftField != 0) u = u + static_cast<float>(a.shiftField - kNoShiftField) * 0.05f;
            if (isstoresh) {
                if (u < kLeastShift) {
                    printl(" ");
                    printl("WARNING: auto-generated accidental shift too big for ZVK, ignoring");
                } else {
                    storeShiftField(acc, entry, accShiftCode(u));
                }
            } else if (u < umin) {
                umin = u;
            }
        }
        if (l < acc.nacc) insertLeftEdge(contour, kLeftEdge[shape], a.level, u, entry);
    }
    if (isfinal && !isstoresh) iaccroom = nearestInt(-20.0f * umin, "an accidental room");
}

void crdaccs(ChordAccidentals& acc, int levacchi, int levacclo, bool isstoresh, int& iaccroom) {
    const std::int32_t iaccflg = all.iaccflg(acc.ivx, acc.inote);
    const bool laccao = flagOn(iaccflg, field::laccao);

    // 1. The contour, with a notch for every head left of the stem.
    Contour contour;
    contour.start();
    if (flagOn(all.irestflg(acc.ivx, acc.inote), field::lheadl)) {
        const bool lheadlx = flagOn(iaccflg, field::lheadlx);
        if (flagOn(all.iposbm(acc.ivx, acc.inote), field::lheadlu) || lheadlx) contour.addNotch(acc.levnote);
        for (int k = comtrill.icrdfirst; k <= comtrill.icrdlast; ++k) {
            const std::int32_t w = comtrill.icrdword(k);
            if (!flagOn(w, field::crdleft)) continue;
            const int lev = getField(w, field::crdlev);
            if (lheadlx && lev == acc.levnote + 1) continue;  // exchanged with the main note: in the normal place
            contour.addNotch(lev);
        }
    }

    // 2. User shifts: A shifts are added to the placement, plain ones stand.
    bool anyShift = false;
    bool anyAddedShift = false;
    for (int l = 1; l <= acc.nacc; ++l) {
        const AccidentalOf a = accidentalOf(acc, acc.list(l));
        if (a.shiftField == 0) continue;
        anyShift = true;
        if (a.adds) anyAddedShift = true;
    }
    if (anyShift) {
        if (anyAddedShift) {
            for (int l = 1; l <= acc.nacc; ++l)
                if (!accidentalOf(acc, acc.list(l)).adds) storeShiftField(acc, acc.list(l), 0);
        } else if (!laccao) {
            int room = 0;
            for (int l = 1; l <= acc.nacc; ++l) {
                const AccidentalOf a = accidentalOf(acc, acc.list(l));
                if (a.shiftField != 0 && kNoShiftField - a.shiftField > room) room = kNoShiftField - a.shiftField;
            }
            iaccroom = room;
            return;
        }
    }

    Table<int, 1, kChordAccidentals, "accidental order"> order;
    float cost = 0.0f;

    // 3. Input order.
    if (laccao) {
        for (int l = 1; l <= acc.nacc; ++l) order(l) = acc.list(l);
        crdacc(acc, order, cost, true, contour, isstoresh, iaccroom);
        return;
    }

    // 4. Three accidentals: top, bottom, middle, unless the middle one is a
    // second from an outer one.
    if (acc.nacc == 3) {
        int byRank[4] = {0, 0, 0, 0};
        for (int l = 1; l <= 3; ++l) {
            const int r = acc.rank(acc.list(l));
            if (r >= 1 && r <= 3) byRank[r] = acc.list(l);
        }
        order(1) = byRank[1];
        order(2) = byRank[3];
        order(3) = byRank[2];
        const int levmiddle = accidentalOf(acc, byRank[2]).level;
        if (levmiddle != levacchi - 1 && levmiddle != levacclo + 1) {
            crdacc(acc, order, cost, true, contour, isstoresh, iaccroom);
            return;
        }
    }

    // 5. The cheapest order, the earliest in lexicographic sequence among equals.
    const int n = acc.nacc;
    Table<int, 1, kChordAccidentals, "accidental permutation"> perm;
    Table<int, 1, kChordAccidentals, "accidental permutation"> best;
    for (int i = 1; i <= n; ++i) {
        perm(i) = i;
        best(i) = i;
    }
    float bestcost = kNoCostYet;
    bool exhausted = false;
    for (int rep = 1; rep <= kMaxOrderTrials; ++rep) {
        if (rep > 1) {
            int i = 0;
            for (int q = n - 1; q >= 1; --q) {
                if (perm(q) < perm(q + 1)) {
                    i = q;
                    break;
                }
            }
            if (i == 0) {
                exhausted = true;
                break;
            }
            int l = n;
            while (perm(l) <= perm(i)) --l;
            std::swap(perm(i), perm(l));
            for (int a = i + 1, b = n; a < b; ++a, --b) std::swap(perm(a), perm(b));
        }
        for (int q = 1; q <= n; ++q) order(q) = acc.list(perm(q));
        int unused = 0;
        crdacc(acc, order, cost, false, contour, isstoresh, unused);
        if (cost < bestcost) {
            bestcost = cost;
            for (int q = 1; q <= n; ++q) best(q) = perm(q);
        }
    }
    if (!exhausted) {
        consoleLine("Should not BEEEEEE here!");
        stop1();
    }

    // 6. The final placement in the best order.
    for (int q = 1; q <= n; ++q) order(q) = acc.list(best(q));
    crdacc(acc, order, cost, true, contour, isstoresh, iaccroom);
}

}  // namespace zvk
