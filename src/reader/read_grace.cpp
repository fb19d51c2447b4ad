// Grace-note groups of the second pass: the group, its notes' levels and the marks on the main note.
#include "reader/read_grace.hpp"

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/stop.hpp"
#include "driver/line_buffer.hpp"
#include "driver/number_readers.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"
#include "reader/read_notes.hpp"

namespace zvk {

namespace {

// Files a grace group and works out the pitch level of its notes. getgrace opens the next group
// with default values, readOptions changes them until it meets the first note letter, and the note
// loop then stores a level and an accidental code per note. The groups share one note list, each
// starting where the previous one ends. A group belongs to the following note unless
// makeAfterGrace moves it to the note already read. The running level levcur carries from one
// grace note to the next and on to the main notes.
bool isNoteLetter(char c) { return c >= 'a' && c <= 'g'; }

// "A" or "W": the group follows note nnv instead of preceding the next one.
void makeAfterGrace(int g, int ivx, int nnv, bool kindA) {
    if (nnv == 0) {
        printl("An after-grace group needs a note before it in its voice and block");
        stop1();
    }
    comgrace.ipgr(g) = nnv;
    // getgrace has already marked the next note as the main note, so the mark is moved back by one
    // note here.
    clearFlag(all.marknote(ivx, nnv + 1), field::lgrace);
    setFlag(all.marknote(ivx, nnv), field::lgrace);
    // Covers an "s" typed before the "A" or "W"; readOptions handles the other order by testing
    // the after-grace flags when it meets the "s".
    if (comgrace.islurgr(g) == 1) setFlag(all.iornflg(ivx, nnv), field::lgrslur);
    std::int32_t& pos = all.iposbm(ivx, nnv);
    if (kindA) {
        setFlag(pos, field::laftgra);
        clearFlag(pos, field::laftgrw);
    } else {
        setFlag(pos, field::laftgrw);
        clearFlag(pos, field::laftgra);
    }
}

// Reads the group's options up to the first grace note's letter, which is
// left in c. False at the end of the input.
bool readOptions(Line& line, int& icolumn, int g, int ivx, int nnv, char& c) {
    if (!getchar(line, icolumn, c)) return false;
    while (!isNoteLetter(c)) {
        if (c == 'A' || c == 'W') {
            makeAfterGrace(g, ivx, nnv, c == 'A');
        } else if (c == 'm') {
            if (!getchar(line, icolumn, c)) return false;
            comgrace.multgr(g) = c - '0';
        } else if (c >= '1' && c <= '9') {
            float value = 0.0f;
            readnum(line, icolumn, c, value);
            comgrace.ngrnote(g) = nearestInt(value, "a grace group's size");
            continue;  // with the character that ended the number
        } else if (c == 'l') {
            comgrace.iupgr(g) = 0;
        } else if (c == 's') {
            comgrace.islurgr(g) = 1;
            if (nnv > 0 && (flagOn(all.iposbm(ivx, nnv), field::laftgra) ||
                            flagOn(all.iposbm(ivx, nnv), field::laftgrw))) {
                setFlag(all.iornflg(ivx, nnv), field::lgrslur);
            }
        } else if (c == 'x') {
            comgrace.islashgr(g) = 1;
        } else if (c == 'X') {
            if (!getchar(line, icolumn, c)) return false;
            float value = 0.0f;
            readnum(line, icolumn, c, value);
            comgrace.xspgr(g) = value;
            continue;  // with the character that ended the number
        }
        if (!getchar(line, icolumn, c)) return false;
    }
    return true;
}

}  // namespace

void readGraceItem(int ip) { getgrace(commvl.ivx, ip, all.srclineq, all.iccol, all.iv, all.nstaves); }

void getgrace(int ivx, int nnv, Line& srclineq, int& icolumn, int iv, int nstaves) {
    comgrace.ngrgrp += 1;
    const int g = comgrace.ngrgrp;
    comgrace.ivxgr(g) = ivx;
    comgrace.ipgr(g) = nnv + 1;
    // After a group that starts at 4 and holds 3 notes, this one starts at 7, so the previous
    // group's size must be final by now.
    comgrace.igr1(g) = g == 1 ? 1 : comgrace.igr1(g - 1) + comgrace.ngrnote(g - 1);
    setFlag(all.marknote(ivx, nnv + 1), field::lgrace);
    comgrace.ngrnote(g) = 1;
    comgrace.multgr(g) = 1;
    comgrace.iupgr(g) = 1;
    comgrace.islurgr(g) = 0;
    comgrace.islashgr(g) = 0;
    comgrace.xspgr(g) = 0.0f;

    char c = ' ';
    if (!readOptions(srclineq, icolumn, g, ivx, nnv, c)) return;

    const int kv = ivx > nstaves ? 2 : 1;
    int& levcur = comnotes.levcur;
    const int first = comgrace.igr1(g);
    const int last = first + comgrace.ngrnote(g) - 1;
    for (int i = first; i <= last; ++i) {
        comgrace.naccgr(i) = 0;
        int octave = 0;
        int shift = 0;
        // The first note's letter is already in c, left there by readOptions; later letters may
        // have several blanks before them.
        if (i > first) {
            do {
                if (!getchar(srclineq, icolumn, c)) return;
            } while (c == ' ');
        }
        const char letter = c;
        bool more = true;
        // When the input ends here, more turns false, and the note still gets its level before the
        // outer loop stops.
        while ((more = getchar(srclineq, icolumn, c)) && c != ' ') {
            if (c == '+' || c == '-') {
                const int step = c == '+' ? 7 : -7;
                levcur += step;
                // Summed separately as well, because the first grace note of a voice without notes
                // takes its reference from levlast, which would lose the change made to levcur.
                shift += step;
            } else if (c == 'f' || c == 's' || c == 'n') {
                if (comgrace.naccgr(i) == 0) {
                    comgrace.naccgr(i) = c == 'f' ? 1 : c == 's' ? 2 : 3;
                } else {
                    // A second accidental letter adds 4 to the first one's code: "ff" gives 1 | 4
                    // = 5 and "ss" gives 2 | 4 = 6.
                    comgrace.naccgr(i) |= 4;
                }
            } else if (c >= '0' && c <= '9') {
                octave = c - '0';
            }
        }
        // An octave digit above 0 fixes the level outright, whatever signs were typed; otherwise
        // the signs only move the reference from which the nearest level is taken.
        if (octave > 0) {
            levcur = ifnolev(letter, octave);
        } else {
            if (nnv == 0 && i == first) levcur = comnotes.levlast(iv, kv) + shift;
            levcur = nearestLevel(letter, levcur);
        }
        comgrace.levgr(i) = levcur;
        if (!more) break;
    }
    // The reader of a voice's first main note restarts levcur from levlast while no note is
    // counted, so the group's last level must be stored there to carry over.
    if (nnv == 0) comnotes.levlast(iv, kv) = levcur;
}

}  // namespace zvk
