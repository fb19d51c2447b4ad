// Dynamic marks, text dynamics and hairpins of a note, with the back-patch of a PostScript hairpin's start level.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "attachments/body_backfill.hpp"
#include "attachments/dynamics.hpp"
#include "attachments/slur_common.hpp"
#include "barwriter/tex_line.hpp"
#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/bar_writer_state.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/hairpin_state.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"
#include "reader/read_dynamics.hpp"

namespace zvk {

namespace {

// The dynkind field of an item decides how it is written: 0 is a text dynamic, 1 to 12 are the
// marks of the name table, and 13 and up are hairpin codes. What 14 means depends on
// comslur.fontslur: with font slurs it ends a hairpin, otherwise it starts one.
constexpr int kText = 0;
constexpr int kLastMark = 12;
constexpr int kHairpinFirst = 13;
constexpr int kPsEnd = 15;
// The twelve mark names in four-character slots.
constexpr std::string_view kDynTable = "ppppppp pp  p   mp  mf  f   fp  sfz ff  fff ffff";
// Holds the place of a hairpin start's level until its end is known. dodyn writes it after the
// start and later searches for it, so both uses must have the same characters.
constexpr std::string_view kPlaceholder = "{   }";

bool isMark(int t) { return t >= 1 && t <= kLastMark; }

bool isHairpinStart(int t) {
    if (comslur.fontslur) return t == 13;
    return t == 13 || t == 14;
}

bool isHairpinEnd(int t) {
    if (comslur.fontslur) return t == 14 || t == 15;
    return t == kPsEnd;
}

// Appends the name of mark t.
void appendMarkName(std::string& out, int t) {
    // Kind 1 sits at offset 0, so kind 5 reads the four characters at 16, "mp  ", and lenstr cuts
    // them to "mp". A kind outside 1 to 12 has no slot.
    const std::string_view slot = kDynTable.substr(static_cast<std::size_t>(4 * (t - 1)), 4);
    out.append(slot.substr(0, static_cast<std::size_t>(lenstr(slot))));
}

// Voice 7 gives "7" and voice 12 gives "{12}". The leading 1 is fixed, so the braced form fits
// voices 10 to 19.
std::string voiceNumber(int ivx) {
    if (ivx <= 9) return fmtNum(ivx);
    return "{1" + fmtNum(ivx % 10) + "}";
}

// Appends the macro of item t of voice ivx.
void appendMacroName(std::string& out, int t, int ivx) {
    if (t == kText) {
        out += "\\txtdyn";
    } else if (isMark(t)) {
        out += "\\zvkdyn";
    } else {
        static constexpr std::string_view font[] = {"\\hpstrt", "\\hpcend", "\\hpdend"};
        static constexpr std::string_view ps[] = {"\\Icresc", "\\Idecresc", "\\Tcresc"};
        // Kinds 13 to 15 index either array, so a larger kind would read past its end. Kind 14 is
        // \hpcend in one style and \Idecresc in the other.
        const auto k = static_cast<std::size_t>(t - kHairpinFirst);
        out += comslur.fontslur ? font[k] : ps[k];
        out += voiceNumber(ivx);
    }
}

// Appends a level as a TeX argument: one digit alone, anything else in braces.
void appendLevelField(std::string& out, int lev) {
    // 7 is written as 7, but 12 as {12} and -3 as {-3}, since TeX would otherwise take just the
    // first character as the argument.
    if (lev >= 0 && lev <= 9) {
        out += static_cast<char>('0' + lev);
        return;
    }
    char digits[16];
    const char* const end = std::to_chars(digits, digits + sizeof digits, lev).ptr;
    out += '{';
    out.append(digits, static_cast<std::size_t>(end - digits));
    out += '}';
}

std::string levelField(int lev) {
    std::string text;
    appendLevelField(text, lev);
    return text;
}

// Shift of a hairpin start after the mark t on the same note, and of a
// hairpin end before it; items that are not marks take none.
float startAfter(int t) { return isMark(t) ? comdyn.xhpstmk(t) : 0.0f; }
float endBefore(int t) { return isMark(t) ? comdyn.xhpenmk(t) : 0.0f; }

int staffOfVoice(int ivx) {
    for (int iv = 1; iv <= all.nstaves; ++iv) {
        for (int k = 1; k <= commvl.nvmx(iv); ++k) {
            if (commvl.ivmx(iv, k) == ivx) return iv;
        }
    }
    // A voice listed under no staff falls back to its own number, held within 1 to kMaxStaves
    // because dodyn uses the result as an index.
    return std::clamp(ivx, 1, kMaxStaves);
}

// The opening brace is left unclosed here; dodyn adds the closing one after the text.
std::string textPrefix() {
    switch (all.msizept) {
        case 16: return "{\\normtype\\it ";
        case 24: return "{\\bigtype\\it ";
        case 29: return "{\\Bigtype\\it ";
        default: return "{\\medtype\\it ";
    }
}

}  // namespace

// Gathers the note's items, derives one base level r below the note from its stem and beam, then
// writes the items in list order. A hairpin start leaves its level and vertical shift in
// comhairpin, where the end, often in a later call for another note, picks them up.
void dodyn(int ivx, int inote, int levnote, int levmid, bool isnostem, std::string& texlineq, int& lentexln) {
    static std::vector<int> items;  // the note's marks, reused from note to note
    items.clear();
    for (int k = 1; k <= comdyn.ndynmk; ++k) {
        const std::int32_t w = comdyn.idynword(k);
        if (getField(w, field::dynivx) != ivx) continue;
        const int ip = getField(w, field::dynip);
        if (ip == inote) items.push_back(k);
        // Entries of a voice must be in note order, because one for a later note ends the search.
        // Other voices are skipped before this test, so their notes cannot end it early.
        if (ip > inote) break;
    }
    const int count = static_cast<int>(items.size());

    const std::int32_t iposbm = all.iposbm(ivx, inote);
    const std::int32_t marknote = all.marknote(ivx, inote);
    const std::int32_t irestflg = all.irestflg(ivx, inote);
    const int iv = staffOfVoice(ivx);
    int r = 0;
    float x0 = 0.0f;
    bool stemup = false;
    // For a chord the lowest head counts, so comtrill.levcrdmin must already hold this chord's
    // value.
    const int low = flagOn(iposbm, field::lchord) ? comtrill.levcrdmin : levnote;
    const bool beamOpen = all.lbmopen(ivx) != 0;
    if (flagOn(irestflg, field::lrest)) {
        r = levmid - 4;
    } else if ((!beamOpen && (udqq(levnote, levmid, marknote, commvl.nvmx(iv), ivx, all.nstaves) == 'u' || isnostem)) ||
               (beamOpen && all.ulbeam(ivx, all.ibmcur(ivx)) == 'u')) {
        stemup = true;
        // One level below the lowest head, but no higher than levmid - 4. With low 18 and levmid
        // 23 this gives 17; the common drop of 5 makes it 12, and rebasing an unshifted item later
        // gives 12 - 23 + 4 = -7.
        r = std::min(low - 1, levmid - 4);
    } else if (!beamOpen) {
        x0 = -0.5f;
        // Seven levels instead of one leave room for the stem below the head.
        r = std::min(low - 7, levmid - 4);
    } else {
        x0 = -0.5f;
        // Under a beam with stems down the level comes from the voice's levused list. Each such
        // call moves on by one entry, even when the entry is 0 and levnote - 5 is used instead, so
        // skipping or repeating a call would shift the entries of later notes.
        int& next = barwork.nlevused(ivx);
        const int used = next >= 1 && next <= kNotesPerVoice ? barwork.levused(ivx, next) : 0;
        r = used != 0 ? used + 1 : levnote - 5;
        ++next;
    }
    r -= 5;

    int ktext = 1;  // where the search for the next text dynamic goes on
    for (int k = 0; k < count; ++k) {
        const std::int32_t w = comdyn.idynword(items[static_cast<std::size_t>(k)]);
        const std::int32_t w2 = comdyn.idynword2(items[static_cast<std::size_t>(k)]);
        const int t = getField(w, field::dynkind);
        const bool hasdy = flagOn(w, field::dynhasdy);
        const int dy = fieldValue(w, field::dyndy);
        static std::string text;  // the mark's macro, reused from mark to mark
        text.clear();
        appendMacroName(text, t, ivx);

        int lev = t >= 1 && t <= 5 ? r + 1 : (t >= kHairpinFirst ? r + 2 : r);
        // From here on levels count from levmid - 4, which becomes 0.
        lev = lev - levmid + 4;
        int common = 0;
        if (isHairpinStart(t)) {
            // Level and typed shift are stored apart, so that the end compares levels without the
            // shift and the start still gets its own shift when it is filled in.
            comhairpin.levhpst(ivx) = lev;
            comhairpin.ihpstdy(ivx) = hasdy ? dy : 0;
        } else if (isHairpinEnd(t)) {
            // Both ends take the lower of the two levels. With a start at -5 shifted by 2 and an
            // end at -7, common is -7: the end is written at -7 plus its own shift, the start at
            // -7 + 2 = -5.
            lev = std::min(comhairpin.levhpst(ivx), lev);
            common = lev;
        }
        if (hasdy) lev += dy;

        float x = x0;
        if (stemup && (t == 1 || t == 2 || t == 3 || t == 4 || t == 8 || t == 9)) x += 0.4f;
        if (flagOn(w2, field::dynhasdx)) x += static_cast<float>(fieldValue(w2, field::dyndx)) / 10.0f;
        // With several items on the note, marks take a level correction of their own, and hairpins
        // move sideways to clear the item directly before or after them.
        if (count > 1) {
            if (isMark(t)) lev += comdyn.levdynmk(t);
            if (isHairpinEnd(t) && k < count - 1) {
                const int tn = getField(comdyn.idynword(items[static_cast<std::size_t>(k + 1)]), field::dynkind);
                x += isHairpinStart(tn) ? comdyn.xhpenhp : endBefore(tn);
            }
            if (isHairpinStart(t) && k > 0) {
                const int tp = getField(comdyn.idynword(items[static_cast<std::size_t>(k - 1)]), field::dynkind);
                x += isHairpinEnd(tp) ? comdyn.xhpsthp : startAfter(tp);
            }
        }
        // PostScript hairpins use another horizontal scale and origin: x = -0.5 becomes 0 and x =
        // 0 becomes 1.2.
        if (!comslur.fontslur && t >= kHairpinFirst) x = (x + 0.5f) * 6.0f / 2.5f;

        // A start never gets its level here: the PostScript form gets the placeholder, the font
        // form nothing, its level being given at the end.
        if (!isHairpinStart(t)) {
            appendLevelField(text, lev);
        } else if (!comslur.fontslur) {
            text += kPlaceholder;
        }
        if (std::fabs(x) < 0.001f) {
            text += '0';
        } else {
            text += '{';
            appendOneDecimalText(text, x);
            text += '}';
        }

        if (t == kText) {
            // Voice 3 at note 5 has key 83. Two texts on one note share a key, so the search
            // resumes after the last one found and each takes its own text.
            const int key = ivx + 16 * inote;
            int m = 0;
            for (int j = ktext; j <= comdyn.ntxdyn; ++j) {
                if (comdyn.itxdyn(j) == key) {
                    m = j;
                    break;
                }
            }
            if (m == 0) {
                printl("Abnormal stop in putdyn");
                stop1();
            }
            ktext = m + 1;
            const std::string& txt = comdyn.txdynq(m);
            text += textPrefix() + txt.substr(0, static_cast<std::size_t>(lenstr(txt))) + "}";
        } else if (isMark(t)) {
            text += '\\';
            appendMarkName(text, t);
        }
        addstr(text, texlineq, lentexln);

        if (!comslur.fontslur && isHairpinStart(t)) comhairpin.lhpopen(ivx) = 1;
        if (!comslur.fontslur && t == kPsEnd && comlast.texout == 1) {
            // For voice 3 the key is "cresc3{   }". It matches the tail of both \Icresc3{   } and
            // \Idecresc3{   }, so one search serves both directions.
            const std::string key = "cresc" + voiceNumber(ivx) + std::string(kPlaceholder);
            const std::string repl = key.substr(0, key.size() - kPlaceholder.size()) +
                                     levelField(comhairpin.ihpstdy(ivx) + common);
            // The start may still be in the pending line, so that line is flushed before backfill
            // runs.
            flushTexLine(texlineq, lentexln);
            const bool open = comhairpin.lhpopen(ivx) != 0;
            // Without an open hairpin no search is made. In either failing case the end macro is
            // already written and the run goes on after the warning.
            if (!open || !backfill(key, static_cast<int>(key.size()), repl, static_cast<int>(repl.size()))) {
                printl("WARNING: hairpin end in voice " + fmtNum(ivx) + " has no start to take its level");
            }
        }
        if (!comslur.fontslur && t == kPsEnd) comhairpin.lhpopen(ivx) = 0;
    }
}

}  // namespace zvk
