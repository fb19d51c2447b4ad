// PostScript slurs and ties open at a system break: ended at the old line's end and started again on the new line.
#include "attachments/slur_breaks.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "attachments/slur_common.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/tex_body.hpp"
#include "common/text.hpp"
#include "pass2/meter_clef_macros.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

constexpr int kPlainTie = 1;
constexpr int kBassMiddleLine = 23;
constexpr int kMaxCurvatureDigit = 6;

// The start record of the slur open in slot s (0: none).
int startInSlot(int s) {
    for (int j = 1; j <= all.nslrec; ++j) {
        const std::int32_t w1 = all.islrec1(j);
        if (getField(w1, field::islslot) == s && flagOn(w1, field::lslstart)) return j;
    }
    return 0;
}

// "\psforts" and the digit of the curvature, once per slur.
std::string curvatureOnce(int j) {
    std::int32_t& w3 = all.islrec3(j);
    if (!flagOn(w3, field::lslshape)) return "";
    const int c = fieldValue(w3, field::islcurv);
    const int digit = c >= 0 && c <= 9 ? c : std::min(std::abs(c), kMaxCurvatureDigit);
    clearFlag(w3, field::lslshape);
    return "\\psforts" + std::string(1, chax(48 + digit));
}

// The pitch as at the start of a note group in the clef of the slur's start.
std::string restartPitch(int j, int lev) {
    const int ncm = getField(all.islrec3(j), field::islstncm);
    comoct.ioctave = ncm == kBassMiddleLine ? -2 : 0;
    return pitchText(lev, ncm);
}

// dx tenths as a signed one-decimal value: a "-" when negative, then the size.
std::string signedFlot(float x) {
    std::string text = x < 0.0f ? "-" : "";
    int pos = static_cast<int>(text.size());
    writflot(std::abs(x), text, pos);
    return text.substr(0, static_cast<std::size_t>(pos));
}

void breakLine(int s, int j, bool ending) {
    const std::int32_t w1 = all.islrec1(j);
    const bool tie = flagOn(all.islrec2(j), field::lsltie) || getField(w1, field::islid) == kPlainTie;
    const char side = flagOn(w1, field::lslup) ? 'u' : 'd';
    const int staff = getField(w1, field::islstaff);
    const int kv = getField(w1, field::islkv) + 1;

    std::string line = "\\znotes";
    for (int k = 1; k < staff; ++k) line += all.sepstaff(k);
    if (kv == 2) line += "\\nextvoice";

    const std::int32_t w4 = all.islrec4(j);
    const int vfield = getField(w4, ending ? field::islsv1 : field::islsv2);
    const int hfield = getField(w4, ending ? field::islsh1 : field::islsh2);
    const int dy = vfield == 0 ? 0 : vfield - 32;
    const int dx = hfield == 0 ? 0 : hfield - 64;
    const int lev = getField(all.islrec3(j), field::islstlev) + dy;

    if (ending) {
        line += "\\roffset{" + signedFlot(static_cast<float>(dx) / 10.0f - 0.4f) + "}{";
        line += curvatureOnce(j);
        line += tie ? "\\ttie" : "\\tslur";
        appendSlurNumberText(line, s);
        if (!tie) line += "{" + restartPitch(j, lev) + "}";
        line += "}\\en%";
    } else {
        line += "\\off{-\\afterruleskip}";
        if (tie) line += std::string("\\tieforis") + side;
        line += curvatureOnce(j);
        line += std::string("\\is") + side + slurNumberText(s);
        line += "{" + restartPitch(j, lev) + "}";
        line += "{" + signedFlot(static_cast<float>(dx - (tie ? 12 : 7)) / 10.0f) + "}";
        line += "\\off{\\afterruleskip}\\en%";
    }
    texWrite(line);
}

}  // namespace

void linebreakties(bool ending) {
    for (int s = 0; s <= 11; ++s) {
        if ((comslur.isluruse & (1 << s)) == 0) continue;
        const int j = startInSlot(s);
        if (j == 0) continue;
        breakLine(s, j, ending);
    }
}

}  // namespace zvk
