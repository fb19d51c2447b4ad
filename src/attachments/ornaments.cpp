// Ornaments and trills of a note: each ornament's macro at its height, with the user's shifts.
#include "attachments/ornaments.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "barwriter/tex_line.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/bar_writer_state.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/stop.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// Turns the ornament bits of one note into a run of TeX macros. putorn takes the highest bit still
// set on each pass, finds a side and a level for it, picks the macro, adds the user's shift or the
// clearance above a slur, and appends the text to ornmacq. Trill lines get their text from
// dotrill, which looks the note up in the trill list of comtrill. Each pass clears its bit in the
// caller's word, which is what ends the loop. Using a horizontal shift changes its record in
// comtrill, and ornaments placed at a beam's level move the counter in barwork.
constexpr int kLastOrnamentBit = 21;
constexpr int kLongestStemmed = 63;    // longer notes have no stem
constexpr int kLongestShortFermata = 47;
constexpr int kRestLevels = 90;        // levels above this are rest codes

// The values are bit positions in iornword and also indexes into kOrnaments, so the two must
// change together.
enum Bit {
    kLeftParen = 0,
    kSegno = 4,
    kTrillLine = 7,
    kFermataUp = 10,
    kStaccato = 11,
    kTenuto = 12,
    kRightParen = 13,
    kFermataDown = 14,
    kTrillLineT = 15,
    kEditSharp = 16,
    kEditFlat = 17,
    kEditNatural = 18,
    kAccent = 19,
    kEditorial = 21,
};

// The macro names (without the backslash) and extra levels of the ornament bits.
struct Ornament {
    const char* name;
    int extra;
};
// An empty name means that the table does not supply the macro: segno is skipped, fermatas are
// named by the note's duration, and trill lines are written by dotrill.
constexpr Ornament kOrnaments[kLastOrnamentBit + 1] = {
    {"lpn", 0},    {"mtr", 0},  {"shake", 0},  {"mordent", 0},   {"", 0},       {"xtr", 0},
    {"ptr", 0},    {"", 0},     {"upz", -2},   {"uppz", -2},     {"", -2},      {"pz", 0},
    {"st", 0},     {"rpn", 0},  {"", 0},       {"", 0},          {"esharp", 2}, {"eflat", 1},
    {"enat", 2},   {"usf", -2}, {"usfz", -2},  {"qedit", 0},
};

bool bitOn(std::int32_t w, int k) { return ((w >> k) & 1) != 0; }

// Bits above kLastOrnamentBit are not looked at and stay set in the word; -1 ends the loop in
// putorn.
int highestOrnamentBit(std::int32_t w) {
    for (int k = kLastOrnamentBit; k >= 0; --k)
        if (bitOn(w, k)) return k;
    return -1;
}

// The shift record of the ornament, or 0.
int shiftRecord(int inote, int ivx, int levpitch, int kind) {
    // The list counts from 1, which leaves 0 free for "no record". The level is part of the key,
    // so notes of one chord can have shifts of their own.
    for (int n = 1; n <= comtrill.nornsh; ++n) {
        const std::int32_t w = comtrill.iornsh(n);
        if (getField(w, field::orsip) == inote && getField(w, field::orsivx) == ivx &&
            getField(w, field::orslev) == levpitch && getField(w, field::orskind) == kind)
            return n;
    }
    return 0;
}

// A trill bit without an entry for the same voice and note in the trill list stops the program.
void dotrill(int ivx, int inote, int kbit, const std::string& pitch, std::string& text) {
    int n = 0;
    for (int i = 1; i <= comtrill.ntrilblk; ++i) {
        if (comtrill.ivxtrill(i) == ivx && comtrill.iptrl(i) == inote) {
            n = i;
            break;
        }
    }
    if (n == 0) {
        consoleLine("Problem in dotrill.  Call Dr. Yav");
        stopAfterFailure();
    }
    const std::string bs(1, all.bslash);
    const float len = comtrill.trlen(n);
    if (len >= 0.01f) {
        // The limits allow for rounding to one decimal: 0.96 prints as 1.0 and needs three
        // columns, 9.96 prints as 10.0 and needs four.
        const int w = len < 0.95f ? 2 : len < 9.95f ? 3 : 4;
        text = bs + (kbit == kTrillLine ? "Trille" : "trille") + pitch + "{" + fmtTexFixed(len, w, 1) + "}";
    } else {
        text = bs + "zcharnote" + pitch + "{" + bs + "it tr}";
    }
}

}  // namespace

int lfmt1(float x) {
    const float ax = std::fabs(x);
    if (ax < 0.001f) return 2;
    // Rounding comes before the count of columns, so 0.96 is measured as 1.0 and gets width 3.
    const int tenths = truncInt(ax * 10.0f + 0.5f, "a one-decimal width");
    int w = 2;
    if (tenths >= 10) {
        const float t = static_cast<float>(tenths) / 10.0f;
        // For t = 1.5 the logarithm of about 1500 is 3.18, cut to 3; for 12.0 it is 4.08, cut to
        // 4. The small addend keeps 1.0 from falling just below 3.
        w = truncInt(static_cast<float>(std::log10(static_cast<double>(1000.0f * t + 0.001f))), "a one-decimal width");
    }
    // A negative value that rounds to zero gets no column for a sign: -0.04 stays at width 2.
    if (x < 0.0f && tenths != 0) w += 1;
    return w;
}

void putorn(std::int32_t& iornword, int levpitch, int levnote, int idurnote, int ivx, int levmid,
            std::int32_t marknote, std::string& ornmacq, int& lenornmac, int inote, int levslurtop, bool ischord) {
    ornmacq.clear();
    lenornmac = 0;
    const float stem = idurnote <= kLongestStemmed ? all.stemdef : 0.0f;
    // side is the side of the head away from the stem: 'l' when the stem goes up, 'u' when it goes
    // down.
    char side = 'u';
    if (all.lbmopen(ivx) != 0) {
        side = all.ulbeam(ivx, all.ibmcur(ivx)) == 'u' ? 'l' : 'u';
    } else {
        // A voice index above nstaves is the second voice of a staff, so the count is 2 without a
        // lookup.
        const int nvmx = ivx > all.nstaves ? 2 : commvl.nvmx(ivx);
        side = udqq(levnote, levmid, marknote, nvmx, ivx, all.nstaves) == 'l' ? 'u' : 'l';
    }
    const float fpitch = static_cast<float>(levpitch);
    const std::string bs(1, all.bslash);
    bool beamUsed = false;

    for (int k = highestOrnamentBit(iornword); k >= 0; k = highestOrnamentBit(iornword)) {
        // A copy for this bit alone, since a staccato or tenuto on a chord may turn it round.
        char s = side;
        // 1. The base level.
        int lev = levpitch;
        if (flagOn(iornword, field::lornbeam) && k != kStaccato && k != kTenuto) {
            // Ornaments of this call that come here read the same stored level; the counter moves
            // on once, after the loop.
            lev = barwork.levused(ivx, barwork.nlevused(ivx));
            if (s == 'u') lev -= 2;
            beamUsed = true;
        } else if (k == kFermataDown) {
            // At least three levels below the middle line. When s is 'u' the stem points down, so
            // its length is taken off too.
            lev = s == 'l' ? std::min(levpitch, levmid - 3)
                           : truncInt(std::min(fpitch - stem, static_cast<float>(levmid - 3)), "an ornament level");
        } else if (k == kRightParen || k == kLeftParen) {
            lev = levpitch;
        } else if (k == kStaccato || k == kTenuto) {
            lev = levpitch;
            if (ischord) {
                // On the outer note of a chord where the side would point into the chord, the mark
                // goes to the stem's end instead.
                if (levpitch == comtrill.levcrdmax && s == 'l') {
                    s = 'u';
                    lev = truncInt(std::max(fpitch + stem, static_cast<float>(levmid + 3)), "an ornament level");
                } else if (levpitch == comtrill.levcrdmin && s == 'u') {
                    s = 'l';
                    lev = truncInt(std::min(fpitch - stem, static_cast<float>(levmid - 3)), "an ornament level");
                }
            }
        } else if (ischord && levpitch == comtrill.levcrdmin) {
            // Other ornaments of the lowest chord note go below the chord. With levpitch 28,
            // levmid 30 and the stem up, the level is min(25, 24) = 24.
            lev = s == 'l' ? std::min(levpitch - 3, levmid - 6)
                           : std::min(levpitch - nearestInt(stem, "a stem length") - 3, levmid - 6);
        } else if (k == kFermataUp && levpitch > kRestLevels) {
            // The pitch of a rest is a code and not a height, so only the middle line counts.
            lev = levmid + 5;
        } else if (s == 'l') {
            // The stem points up here, so the ornament has to clear its end and not just the head.
            lev = truncInt(std::max(fpitch + stem + 2.0f, static_cast<float>(levmid + 5)), "an ornament level");
        } else {
            lev = std::max(levpitch + 2, levmid + 5);
        }

        // 2. The macro and its extra levels.
        std::string name = kOrnaments[k].name;
        int extra = kOrnaments[k].extra;
        int kind = k;
        if (k == kFermataUp) name = idurnote <= kLongestShortFermata ? "fermataup" : "Fermataup";
        if (k == kFermataDown) name = idurnote <= kLongestShortFermata ? "fermatadown" : "Fermatadown";
        if (k == kStaccato || k == kTenuto) name += s;
        if (k == kEditorial) {
            // Bit 21 is handled before bits 16 to 18, so an accidental can be joined to it and its
            // bit cleared; otherwise a later pass would write that accidental again.
            const int withAcc[3] = {kEditSharp, kEditFlat, kEditNatural};
            const char* names[3] = {"qsharp", "qflat", "qnat"};
            const int extras[3] = {2, 1, 2};
            for (int i = 0; i < 3; ++i) {
                if (bitOn(iornword, withAcc[i])) {
                    name = names[i];
                    extra = extras[i];
                    // Shift records know the joined forms as kinds 22 to 24; a flat, for example,
                    // is 23.
                    kind = 22 + i;
                    iornword &= ~(std::int32_t{1} << withAcc[i]);
                    break;
                }
            }
        }
        // This must come before the continue below, or a segno would keep the loop running for
        // ever.
        iornword &= ~(std::int32_t{1} << k);
        if (k == kSegno) continue;

        // 3. The user's shift.
        int rec = 0;
        // With this flag set the slur clearance below is not applied, even when no record matches.
        if (flagOn(iornword, field::lornshft)) {
            rec = shiftRecord(inote, ivx, levpitch, kind);
            if (rec > 0) {
                int dy = fieldValue(comtrill.iornsh(rec), field::orsdy);
                // A dy of -10 becomes -4 with the other macro; the -2 from the table still counts,
                // giving -6 in all.
                if (k == kAccent && dy < -7) {
                    name = "lsf";
                    dy += 6;
                }
                extra += dy;
            }
        } else if (levslurtop > 0 && k != kLeftParen && k != kSegno && k != kStaccato && k != kTenuto &&
                   k != kRightParen && k != kFermataDown && lev < levslurtop + 3) {
            // 4. Clear of a slur that starts at the note.
            extra += levslurtop + 3 - lev;
        }

        // 5-6. The pitch and the text.
        std::string pitch;
        int lenpitch = 0;
        // With a slur top at 36 and lev 35, the clearance adds 4, so the ornament lands at 39 plus
        // the table's extra.
        notefq(pitch, lenpitch, lev + extra, levmid);
        // TeX takes a letter right after a macro name as part of that name, so a pitch of one
        // character needs a blank.
        if (lenpitch == 1) addblank(pitch, lenpitch);
        pitch.resize(static_cast<std::size_t>(lenpitch));
        std::string text;
        if (k == kTrillLine || k == kTrillLineT)
            dotrill(ivx, inote, k, pitch, text);
        else
            text = bs + name + pitch;

        // 7. The horizontal shift, used once.
        if (rec > 0 && flagOn(comtrill.iornsh(rec), field::orshasdx)) {
            // Value and flag are both cleared after use, so a second match of this record is moved
            // only vertically.
            const float x = comtrill.ornshx(rec);
            text = bs + "roffset{" + fmtTexFixed(x, lfmt1(x), 1) + "}{" + text + "}";
            comtrill.ornshx(rec) = 0.0f;
            clearFlag(comtrill.iornsh(rec), field::orshasdx);
        }
        ornmacq += text;
    }
    lenornmac = static_cast<int>(ornmacq.size());
    if (beamUsed) barwork.nlevused(ivx) += 1;
}

}  // namespace zvk
