// One figured-bass column: its figures, accidentals, gaps and continuation lines on figure line 1 or 2.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "attachments/marks.hpp"
#include "barwriter/tex_line.hpp"
#include "common/format.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/note_primitives.hpp"

namespace zvk {

namespace {

constexpr float kNoOffset = 0.0001f;
constexpr int kStep = 4;  // levels from one figure of a column to the next

// Columns of -x written with two decimals.
int offsetWidth(float x) {
    // Limits lie at 0.995 and 9.995 because rounding to two decimals adds a digit there. For x =
    // 1.5 the text -1.50 needs 5 columns, for x = -1.5 it needs 4, and for x = 0.5 the form -.50
    // needs 4.
    if (x > 9.995f) return 6;
    if (x > 0.995f || x < -9.995f) return 5;
    if (x > 0.0001f || x < -0.995f) return 4;
    return 3;
}

std::string argument(int v) {
    std::string s;
    int len = 0;
    istring(v, s, len);
    return s.substr(0, static_cast<std::size_t>(len));
}

}  // namespace

// Moves sideways by -xfigoff, writes the column one step of levels per figure, and moves back by
// the same amount, so the net movement is zero.
void putfig(int ifigln, int& ifigno, float xfigoff, int& lfigpend, std::string& texlineq, int& lentexln) {
    const std::string bs(1, all.bslash);
    const std::string fig = bs + (ifigln == 1 ? "Figu" : "Figt");
    const std::string cont = bs + (ifigln == 1 ? "Cont" : "Cott");
    const bool offset = std::fabs(xfigoff) > kNoOffset;
    if (offset)
        addstr(bs + "off{" + fmtTexFixed(-xfigoff, offsetWidth(xfigoff), 2) + bs + "noteskip}", texlineq, lentexln);

    const std::string text = comfig.figtextq(ifigln, ifigno);
    const int len = std::min<int>(static_cast<int>(text.size()), kFigureText);
    // Reads a blank outside the text, which keeps the look-ahead after an accidental in range at
    // the last character.
    auto at = [&](int i) { return i >= 1 && i <= len ? text[static_cast<std::size_t>(i - 1)] : ' '; };
    int p = -comfig.ifigup(ifigln, ifigno);
    // Accidentals are placed one level number below their figures.
    int q = p - 1;
    int i = 1;
    while (i <= len && at(i) != ' ') {
        const char c = at(i);
        // A 0 opens a continuation line whose length runs over digits and points. In "02.5:6" the
        // length is 2.5, and the colon keeps the 6 apart as the next figure.
        if (c == '0') {
            std::string length;
            ++i;
            while (i <= len && (std::isdigit(static_cast<unsigned char>(at(i))) || at(i) == '.')) length += at(i++);
            if (at(i) == ':' && i <= len) ++i;
            addstr(cont + argument(p) + "{" + length + "}", texlineq, lentexln);
        } else if (c == '#' || c == '-' || c == 'n') {
            const char next = at(i + 1);
            if (next == ' ') {
                addstr(fig + argument(q) + "{" + bs + (c == '#' ? "sharpfig}" : c == '-' ? "flatfig}" : "natfig}"),
                    texlineq, lentexln);
                // An accidental with no figure after it ends the column.
                break;
            }
            addstr(fig + argument(q) + "{" + bs + (c == '#' ? "fsmsh}" : c == '-' ? "fsmfl}" : "fsmna}"), texlineq,
                lentexln);
            addstr(fig + argument(p) + "{" + next + "}", texlineq, lentexln);
            // Accidental and figure use two characters but share one step: "#6" puts the sign at q
            // and the 6 at p.
            i += 2;
        } else if (c == '_') {
            // Writes nothing but still takes a step, so "6_4" puts the 4 eight levels from the 6.
            ++i;
        } else {
            addstr(fig + argument(p) + "{" + c + "}", texlineq, lentexln);
            ++i;
        }
        p += kStep;
        q += kStep;
    }

    if (offset)
        addstr(bs + "off{" + fmtTexFixed(xfigoff, offsetWidth(-xfigoff), 2) + bs + "noteskip}", texlineq, lentexln);
    if (ifigno < comfig.nfig(ifigln)) {
        ifigno += 1;
    } else {
        // After the last column the line's count and the pending flag are cleared; ifigno keeps
        // its value.
        comfig.nfig(ifigln) = 0;
        lfigpend = 0;
    }
}

}  // namespace zvk
