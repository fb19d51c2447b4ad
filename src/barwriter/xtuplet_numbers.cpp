// Xtuplet numbers and brackets: the level of a rest among the notes, the side of the number, the number macro and the bracket.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "barwriter/beam_writers.hpp"
#include "barwriter/tex_line.hpp"
#include "common/format.hpp"
#include "common/records/bar_layout.hpp"
#include "common/records/beam_state.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/score_layout.hpp"
#include "common/spacing_function.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// Below this distance from the middle line an xtuplet's number goes to the
// stem side.
constexpr float kNearMiddle = 3.0f;

std::string macro(const char* name) { return std::string(1, all.bslash) + name; }

// The field holds the value plus 8, so a stored 7 reads as -1 and a stored 8 as 0.
int multOf(int ivx, int ip) { return getField(all.mbeamst(ivx, ip), field::mult8) - 8; }

std::string pitchText(int level, int levmid) {
    std::string pitch;
    int n = 0;
    notefq(pitch, n, level, levmid);
    return pitch.substr(0, static_cast<std::size_t>(n));
}

}  // namespace

// The widths are chosen so that the text has no leading blanks. From 0 to 0.995 a width of 3 makes
// the formatter drop the zero, which is put back here: 0.5 gives ".50", then "0.50". The bound is
// 0.995, not 1, because 0.996 rounds to "1.00" and would become "01.00".
std::string xtupletOffsetText(float x) {
    if (x < 0.0f) return fmtTexFixed(x, 1, 2);
    if (x < 0.995f) return "0" + fmtTexFixed(x, 3, 2);
    if (x < 9.995f) return fmtTexFixed(x, 4, 2);
    return fmtTexFixed(x, 5, 2);
}

// TeX takes one unbraced character as a macro argument, so a sign or a second digit needs braces:
// 7 stays "7", -3 becomes "{-3}".
std::string slopeText(int slope) {
    if (slope >= 0 && slope <= 9) return fmtNum(slope);
    return "{" + fmtTexInt(slope, slope < -9 ? 3 : 2) + "}";
}

void appendSlopeText(std::string& out, int slope) {
    // The slopes a beam can have, from -9 to 9.
    static constexpr std::string_view kSlopes[] = {"{-9}", "{-8}", "{-7}", "{-6}", "{-5}", "{-4}", "{-3}",
                                                   "{-2}", "{-1}", "0",    "1",    "2",    "3",    "4",
                                                   "5",    "6",    "7",    "8",    "9"};
    // The table starts at -9, so slope 0 is entry 9; outside it the text is built by slopeText, in
    // the same form.
    if (slope >= -9 && slope <= 9) {
        out += kSlopes[slope + 9];
    } else {
        out += slopeText(slope);
    }
}

// A note keeps its level. A rest's level has its hundreds removed, is taken relative to levmid and
// is moved by an amount depending on mult and iud. With levnote 104, levmid 30, iud 1 and mult 2
// it is 4 + 30 + 1 = 35.
int levrn(int levnote, std::int32_t irestflg, int iud, int levmid, int mult) {
    if (!flagOn(irestflg, field::lrest)) return levnote;
    int d = 0;
    if (mult <= 0) {
        d = 2 * iud;
    } else if (mult == 1) {
        d = iud;
    } else if (mult == 2) {
        d = 2 * iud - 1;
    } else if (mult == 3) {
        d = 3 * iud;
    } else if (mult == 4) {
        d = 4 * iud + 1;
    } else {
        d = mult * iud;
    }
    // Adding 20 before the remainder keeps small negative levels: -4 stays -4 instead of losing
    // its sign.
    return (levnote + 20) % 100 - 20 + levmid + d;
}

void xtupletSide(int f, int n, int& iud, int& ivxt, int& ixtoff, float& xlev) {
    const int ivx = commvl.ivx;
    const int iv = all.iv;
    // Set before levelAt is called, since the lambda reads iud by reference.
    iud = all.ulbeam(ivx, all.ibmcur(ivx)) == 'u' ? -1 : 1;
    const auto levelAt = [&](int ip) {
        return levrn(all.levnote(ivx, ip), all.irestflg(ivx, ip), iud, ncmid(iv, ip), multOf(ivx, ip));
    };
    // For f = 5, three notes give the middle note 6; four give the mean of notes 6 and 7.
    const int p = f + n / 2;
    xlev = static_cast<float>(levelAt(p));
    if (n % 2 == 0) xlev = (xlev + static_cast<float>(levelAt(p - 1))) / 2.0f;
    if (std::fabs(xlev - static_cast<float>(ncmid(iv, f))) < kNearMiddle) {
        ixtoff = -iud;
        ivxt = -iud;
    } else {
        ixtoff = 0;
        ivxt = iud;
    }
    // After a flip ixtoff is worked out again, so that it is nonzero exactly when the number lies
    // on the stem side.
    if (flagOn(all.irestflg(ivx, f), field::ltupflip)) {
        ivxt = -ivxt;
        ixtoff = iud * ivxt < 0 ? ivxt : 0;
    }
}

void putxtn(int ntupl, int ixtoff, int multb, int iud, float hdwidth, float ptperel1, int levbmstrt, int ibmslope,
            float slopefac, float xlev, std::int32_t marknote, int& lnote, std::string& notexq, int levmid,
            int& levnum, float& xxtmid, int ivxt, std::int32_t irestflg, bool lxtbrkt) {
    // 1. Level of the number.
    if (ixtoff == 0 || multb <= 0) {
        levnum = nearestInt(xlev - 1.0f + static_cast<float>(3 * iud + 11 * ixtoff), "an xtuplet number's level");
    } else {
        // The number moves half a head width towards the stem, and the beam's level is then taken
        // at that new place. The caller's xxtmid changes too.
        xxtmid += static_cast<float>(-iud) * 0.5f * hdwidth / ptperel1;
        levnum = truncInt(static_cast<float>(levbmstrt) + (static_cast<float>(ibmslope) / slopefac) * xxtmid +
                              static_cast<float>((multb + 8) * ivxt),
                          "an xtuplet number's level");
        if (multb > 1) levnum += ivxt;
    }

    // 2. A number not printed.
    if (flagOn(marknote, field::ltupoff)) return;

    // 3. User shifts.
    if (flagOn(irestflg, field::ltupdy)) levnum += fieldValue(irestflg, field::itupdy16);
    if (flagOn(irestflg, field::ltupdx)) {
        // Tenths of a head width, offset by 1.6: a field of 16 shifts nothing, 21 shifts by +0.5.
        xxtmid += (0.1f * static_cast<float>(getField(irestflg, field::itupdx16)) - 1.6f) * hdwidth / ptperel1;
    }

    // 4.-6. "\xnum{offset}pitch number".
    std::string text = macro(lxtbrkt ? "xnumt{" : "xnum{") + xtupletOffsetText(xxtmid) + "}" +
                       pitchText(levnum, levmid);
    text += ntupl < 10 ? fmtNum(ntupl) : "{" + fmtTexInt(ntupl, 2) + "}";
    notexq = text;
    lnote = static_cast<int>(notexq.size());
}

// Appends to the first lnote characters of notexq, so the number's text must already be there. The
// slope and starting level are also left in comxtup.
void xtbracket(int f, int levnum, int ivxt, int iseg, const BarArrays& bar, std::string& notexq, int& lnote) {
    const int ivx = commvl.ivx;
    const int n = comxtup.nxtnotes(ivx, comxtup.ixtcur(ivx));
    const float sqz = bar.sqzseg(iseg);
    const float t = (comeskz2.eskzadj(ivx, f + n - 1) - comeskz2.eskzadj(ivx, f)) / sqz /
                    feon(comnsp.segdur(iseg) / sqz);
    std::string text = notexq.substr(0, static_cast<std::size_t>(lnote));
    text += macro(ivxt == 1 ? "ovbkt" : "unbkt");
    // The rescaled slope stays in comipb.medslope and serves both results below.
    if (all.isyscnt == 1) comipb.medslope = comipb.medslope / (1.0f - comtop.sysindent);
    int& slope = comxtup.ibmslope(ivx);
    int& lev = comxtup.levbmstrt(ivx);
    slope = nearestInt(1.8f * comipb.medslope * all.slopefac, "a bracket slope");
    // Goes back along the slope from the number to the bracket's start: levnum 30, slope 0.5 and
    // xxtmid 4 give 28.
    lev = levnum - nearestInt(comipb.medslope * comxtup.xxtmid(ivx, 1), "a bracket level");
    if (slope == 0) lev -= 1;
    if (ivxt == 1) lev += 4;
    // Only the written level is lowered; the stored one is not.
    const int written = ivxt == 1 && comnvst.tuplettex ? lev - 1 : lev;
    std::string pitch;
    int np = 0;
    notefq(pitch, np, written, ncmid(all.iv, f));
    // Without the blank, a one-letter pitch would run into the macro name before it.
    if (np == 1) addblank(pitch, np);
    text += pitch.substr(0, static_cast<std::size_t>(np)) + "{" + xtupletOffsetText(t) + "}";
    // Applied after the level is worked out, so the user's change tilts the bracket without moving
    // its start.
    if (flagOn(all.mbeamst(ivx, f), field::ltslope)) slope += fieldValue(all.mbeamst(ivx, f), field::itslope);
    text += slopeText(slope);
    notexq = text;
    lnote = static_cast<int>(notexq.size());
}

}  // namespace zvk
