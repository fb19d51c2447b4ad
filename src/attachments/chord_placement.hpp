// The horizontal placement of a chord's accidentals against the contour of what lies left of its heads.
#pragma once

#include "common/capacities.hpp"
#include "common/table.hpp"

namespace zvk {

// What is already placed left of the heads, as points of rising height: between
// point p and point p+1 the left boundary lies at x(p). Codes: -1 the head
// column, -2 a head set left of the stem, 0 the main note's accidental, k > 0
// the accidental of chord note k.
struct Contour {
    int n = 0;
    Table<float, 1, kContourPoints, "contour x"> x;
    Table<float, 1, kContourPoints, "contour y"> y;
    Table<int, 1, kContourPoints, "contour code"> code;

    // The two end points (0, -1000) and (0, +1000), both the head column.
    void start();
    // Inserts a point after point p (0: in front).
    void insertAfter(int p, float px, float py, int pcode);
    // The notch of a head set left of the stem, at level lev.
    void addNotch(int lev);
};

// The accidentals of the chord being placed: entry 0 stands for the main
// note's accidental, k > 0 for chord note k's. Their ranks from the top
// (index 0 the main note's) and the note they belong to.
struct ChordAccidentals {
    int ivx = 0;
    int inote = 0;
    int levnote = 0;
    int nacc = 0;
    Table<int, 1, kChordAccidentals, "accidental list"> list;
    Table<int, 0, kChordNotes, "accidental rank"> rank;
};

// Places the accidentals one after the other in the given order (entries of
// acc.list) and returns the cost of that order. A trial (isfinal false)
// stops at the first accidental pushed by another than its upper neighbour
// (cost 1000). The final run stores the shifts (isstoresh) or the room
// (iaccroom, 0.05 note-head widths). The contour is the caller's copy.
void crdacc(const ChordAccidentals& acc, const Table<int, 1, kChordAccidentals, "accidental order">& order,
            float& cost, bool isfinal, Contour contour, bool isstoresh, int& iaccroom);

// Chooses the order of placement and runs the final placement.
void crdaccs(ChordAccidentals& acc, int levacchi, int levacclo, bool isstoresh, int& iaccroom);

// The shape of an accidental code (0: none): 1 flat, 2 sharp, 3 natural, 4 double flat, 5 double sharp.
int accidentalShape(int code);

}  // namespace zvk
