// Arpeggios: the first note at a time registers one, the next note at that time draws it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "attachments/marks.hpp"
#include "barwriter/tex_line.hpp"
#include "common/format.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"

namespace zvk {

namespace {

constexpr float kUsed = -1.0f;  // time of an entry already drawn

// A small integer argument: one digit bare, else in braces, w columns (3 for
// a number below -9).
std::string smallArgument(int v) {
    if (v >= 0 && v <= 9) return fmtNum(v);
    return "{" + fmtTexInt(v, v < -9 ? 3 : 2) + "}";
}

}  // namespace

void putarp(float tnote, int ivx, int inote, int levpitch, int levmid, std::string& texlineq, int& lentexln) {
    int j = 0;
    for (int i = 1; i <= comarp.narpeg; ++i) {
        if (std::fabs(comarp.tarp(i) - tnote) < comtol.comptol) {
            j = i;
            break;
        }
    }
    if (j == 0) {
        const int n = comarp.narpeg + 1;
        comarp.tarp(n) = tnote + 0.0005f;
        comarp.ivxarp(n) = ivx;
        comarp.iparp(n) = inote;
        comarp.levarp(n) = levpitch;
        comarp.ncmarp(n) = levmid;
        comarp.narpeg = n;
        return;
    }

    int shift = 0;
    for (int k = 1; k <= comarpshift.narpsh; ++k) {
        if (comarpshift.ivxarpsh(k) == comarp.ivxarp(j) && comarpshift.iparpsh(k) == comarp.iparp(j)) {
            shift = k;
            break;
        }
    }
    int s = 0;
    int n = 0;
    if (ivx == comarp.ivxarp(j)) {
        s = std::min(levpitch, comarp.levarp(j)) - levmid + 3;
        n = std::abs(comarp.levarp(j) - levpitch) + 1;
    } else {
        s = comarp.levarp(j) - nearestInt(2.0f * comarp.xintstf, "an interstaff") - comarp.ncmarp(j) + 3;
        n = levpitch - s - levmid + 4;
    }
    comarp.tarp(j) = kUsed;
    const int count = (n + 1) / 2;
    if (count < 1) return;  // the second note lies below the first: nothing to draw

    const std::string bs(1, all.bslash);
    std::string text;
    if (shift > 0) text = bs + "loffset{" + fmtTexFixed(comarpshift.xarpsh(shift), 3, 1) + "}{";
    text += bs + (n % 2 != 0 ? "arpeggio" : "raisearp") + smallArgument(s);
    text += count < 10 ? fmtNum(count) : "{" + fmtTexInt(count, 2) + "}";
    if (shift > 0) text += "}";
    addstr(text, texlineq, lentexln);
}

}  // namespace zvk
