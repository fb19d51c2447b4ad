// Reading user spaces and shifts "X" in the second pass: the space list and the per-voice shift lists.
#include "reader/read_user_shifts.hpp"

#include <string_view>

#include "common/capacities.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/table.hpp"
#include "driver/line_buffer.hpp"
#include "driver/number_readers.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

bool startsNumber(char c) { return std::string_view("+-.0123456789").find(c) != std::string_view::npos; }

}  // namespace

// The options are gathered in locals and stored only after the loop, so running out of input
// midway leaves the lists and flags untouched. "S" or ":" makes the symbol a shift; with neither
// it is a space.
void getx(Line& line, int& iccol, std::int32_t& irestpre, int& lgrpshft, float hdwidth, std::int32_t& iornnext,
          int ivx, std::int32_t& irestnext, int itimev, const XtupletContext& tuplet) {
    int blank = iccol;
    while (blank <= kLineColumns && line(blank) != ' ') ++blank;
    // This look-ahead has to come before the option loop, which would stop at the "P" and go on to
    // store a space or a shift.
    for (int c = iccol; c < blank; ++c) {
        if (line(c) == 'P') {
            iccol = blank;
            return;
        }
    }

    bool group = false;
    bool single = false;
    bool hasValue = false;
    float value = 0.0f;
    char ch = ' ';
    for (;;) {
        if (!getchar(line, iccol, ch)) return;
        if (ch == 'B') continue;
        if (ch == ':') {
            group = true;
        } else if (ch == 'S') {
            single = true;
        } else if (startsNumber(ch)) {
            const bool negative = ch == '-';
            if (negative) ++iccol;
            char after = ' ';
            readnum(line, iccol, after, value);
            if (negative) value = -value;
            // A value in points ends in "p"; else it counts note-head widths
            // and the character after it is read again.
            if (after != 'p') {
                // With hdwidth 6, "-1.5" is stored as -9, while "-1.5p" stays -1.5.
                value *= hdwidth;
                --iccol;
            }
            hasValue = true;
        } else {
            break;
        }
    }

    if (single || group) {
        if (hasValue) {
            const int k = comudsp.kusrsh(ivx) + 1;
            if (k > kUserShifts) tableOverflow("usrsh", k, 1, kUserShifts);
            comudsp.kusrsh(ivx) = k;
            comudsp.usrsh(ivx, k) = value;
            if (single) {
                setFlag(irestnext, field::lshft1);
            } else {
                setFlag(irestnext, field::lshftbeg);
                lgrpshft = 1;
            }
        } else {
            // A shift without a number takes no list entry. It closes the group on the note
            // already read, not on the one to come.
            setFlag(irestpre, field::lshftend);
            lgrpshft = 0;
        }
        return;
    }

    const int j = comudsp.nusrsp + 1;
    if (j > kUserSpaces) tableOverflow("usrsp", j, 1, kUserSpaces);
    comudsp.nusrsp = j;
    setFlag(iornnext, field::lspcbef);
    comudsp.usrsp(j) = value;
    float time = static_cast<float>(itimev);
    if (tuplet.ntup > 0) {
        // The notes before this one fill ktup - 1 places, plus one more for each doubled note. For
        // the third note of a plain triplet lasting 32, that adds 2/3 of 32, about 21.3, to
        // itimev.
        time += static_cast<float>(tuplet.ktup + tuplet.ndoubled - 1) / static_cast<float>(tuplet.ntup) *
                static_cast<float>(ifnodur(tuplet.idurcode, tuplet.dotq));
    }
    comudsp.tusrsp(j) = time;
}

void readUserShiftItem(int ip, const XtupletContext& tuplet) {
    const int ivx = commvl.ivx;
    // With ip 0 there is no earlier note, so index 1 is used and irestpre and irestnext then refer
    // to the same word.
    const int ipre = ip < 1 ? 1 : ip;
    getx(all.srclineq, all.iccol, all.irestflg(ivx, ipre), comnotes.lgrpshft, comask.hdwidth, all.iornflg(ivx, ip + 1),
         ivx, all.irestflg(ivx, ip + 1), all.itimev(ivx), tuplet);
}

}  // namespace zvk
