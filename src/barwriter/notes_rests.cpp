// The single-note writer: one note or rest of the bar as the text of one MusiXTeX macro.
#include "barwriter/notes_rests.hpp"

#include "barwriter/tex_line.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/format.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/deferred_values.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// The ornament ")" (bit 13 of the ornament word): on a dotted note it turns
// the dot text into "m", which repeats the pitch letter after the macro.
constexpr BitField kParenOrnament{1, 13};

// Longest duration, in 64ths, written with a short-rest macro.
constexpr int kLastShortRest = 28;
// A full-bar rest is written as a whole rest.
constexpr int kFullBarRest = 64;

// Dotted: d is no power of two. Doubly dotted: dotted and more than one and
// a half times that power.
struct Dots {
    bool dotted = false;
    bool doubly = false;
};

Dots dotsOf(int d) {
    const std::int64_t p = std::int64_t{1} << log2(d);
    Dots dots;
    dots.dotted = p != d;
    dots.doubly = dots.dotted && 3 * p < 2 * static_cast<std::int64_t>(d);
    return dots;
}

std::string macro(const char* name) { return std::string(1, all.bslash) + name; }

// The pitch text of a single note, reused from note to note.
std::string notePitchText;

// Rest codes carry 100 for an offset rest (100 + n for an offset of n); the
// code is what is left, with the sign of the stored level's remainder.
int restCode(int level) { return (level + 20) % 100 - 20; }

std::string shortRest(int d, Dots dots) {
    std::string text = d <= 1 ? macro("qqs") : d <= 3 ? macro("hs") : d <= 7 ? macro("qs") : d <= 14 ? macro("ds")
                                                                                                      : macro("qp");
    if (dots.dotted) text = text.substr(0, 3) + "p";
    if (dots.doubly) text += "p";
    return text;
}

std::string restText(int ip, int level) {
    const int ivx = commvl.ivx;
    const std::int32_t mark = all.marknote(ivx, ip);
    if (flagOn(mark, field::lblank)) return macro("sk");
    const int code = restCode(level);
    const bool barrest = flagOn(mark, field::lbarrest);
    const int d = barrest ? kFullBarRest : all.lennote(ivx, ip);
    const Dots dots = dotsOf(d);
    if (d <= kLastShortRest) {
        const std::string rest = shortRest(d, dots);
        if (code == 0) return rest;
        const int size = std::abs(code);
        std::string text = macro(code > 0 ? "raise" : "lower") + (size <= 9 ? fmtNum(size) : fmtTexInt(size, 2)) +
                           macro("internote");
        if (dots.dotted) text += macro("hbox{");
        text += rest;
        if (dots.dotted) text += "}";
        return text;
    }
    if (code == 0) {
        std::string text;
        if (d <= 56) {
            text = macro("hpause");
        } else if (d <= 112) {
            const bool centred = barrest && !flagOn(all.irestflg(ivx, ip), field::lnocentr);
            text = macro(centred ? "pausc" : "pause");
        } else {
            text = macro("PAuse");
        }
        if (dots.dotted) text += "p";
        if (dots.doubly) text += "p";
        return text;
    }
    std::string text;
    switch (d) {
        case 32: text = macro("lifthpause"); break;
        case 48: text = macro("lifthpausep"); break;
        case 56: text = macro("lifthpausepp"); break;
        case 64: text = macro("liftpause"); break;
        case 96: text = macro("liftpausep"); break;
        case 112: text = macro("liftpausepp"); break;
        case 128: text = macro("liftPAuse"); break;
        default: text = macro("liftPAusep"); break;
    }
    const int lift = code / 2;
    if (lift >= 0 && lift <= 9) return text + fmtNum(lift);
    return text + "{" + fmtTexInt(lift, lift >= -9 ? 2 : 3) + "}";
}

// A note carrying figured bass may lie below the figures' standard drop:
// the drop of its figure line in the current system grows to clear it.
void raiseFigureDrop(int ip, int level, int levmid, char stem, int d) {
    if (all.lfigon == 0) return;
    const int ivx = commvl.ivx;
    const bool lineOne = ivx == 1 && all.lfignote(1, ip) != 0;
    const bool lineTwo = ivx == comfig.ivxfigb && all.lfignote(2, ip) != 0;
    if (!lineOne && !lineTwo) return;
    const float lowest = stem == 'u' || d > 63 ? static_cast<float>(level) : static_cast<float>(level) - all.stemdef;
    const int candidate = nearestInt(static_cast<float>(levmid) - lowest, "a figure drop");
    const int k = ivx == 1 ? 1 : 2;
    int& drop = all.ifigdrp(k, all.isyscnt);
    drop = std::max(drop, candidate);
}

// Appends the macro, the stem side (when the note has a stem), the dot text and the pitch.
// The short pieces are gathered on the stack and appended at once.
inline void appendNoteMacro(std::string& text, const char* name, char stem, bool stemmed, std::string_view dot,
                     std::string_view pitch) {
    // The backslash, a name of at most five letters, the stem side, at most
    // two dots, and room for a pitch with a few octave marks.
    char head[32];
    std::size_t n = 0;
    head[n++] = all.bslash;
    for (const char* c = name; *c != '\0'; ++c) head[n++] = *c;
    if (stemmed) head[n++] = stem;
    for (const char c : dot) head[n++] = c;
    if (n + pitch.size() <= sizeof head) {
        for (const char c : pitch) head[n++] = c;
        text.append(head, n);
    } else {
        text.append(head, n);
        text += pitch;
    }
}

// The text of a single note, built in `text`.
void noteText(int ip, int level, int levmid, char stem, std::string& text) {
    const int ivx = commvl.ivx;
    const int d = all.lennote(ivx, ip);
    std::string& pitchq = notePitchText;
    int n = 0;
    notefq(pitchq, n, level, levmid);
    // A lone letter is written after a blank.
    const char blankLetter[2] = {' ', pitchq[0]};
    const bool lone = n == 1;
    if (lone) n = 2;
    const std::string_view pitch = lone ? std::string_view(blankLetter, 2)
                                        : std::string_view(pitchq).substr(0, static_cast<std::size_t>(n));
    text.clear();
    switch (d) {
        case 1: appendNoteMacro(text, "cccc", stem, true, "", pitch); return;
        case 2: appendNoteMacro(text, "ccc", stem, true, "", pitch); return;
        case 4: appendNoteMacro(text, "cc", stem, true, "", pitch); return;
        case 8: appendNoteMacro(text, "c", stem, true, "", pitch); return;
        case 16: appendNoteMacro(text, "q", stem, true, "", pitch); return;
        case 32: appendNoteMacro(text, "h", stem, true, "", pitch); return;
        case 64: appendNoteMacro(text, "wh", stem, false, "", pitch); return;
        case 128: appendNoteMacro(text, "breve", stem, false, "", pitch); return;
        default: break;
    }
    const bool paren = flagOn(all.iornflg(ivx, ip), kParenOrnament);
    const std::string_view dot = paren ? "m" : flagOn(all.marknote(ivx, ip), field::lddot) ? "pp" : "p";
    if (d <= 5) {
        appendNoteMacro(text, "ccc", stem, true, dot, pitch);
        notePoiUsed();
    } else if (d <= 11) {
        appendNoteMacro(text, "cc", stem, true, dot, pitch);
        notePoiUsed();
    } else if (d <= 23) {
        appendNoteMacro(text, "c", stem, true, dot, pitch);
    } else if (d <= 47) {
        appendNoteMacro(text, "q", stem, true, dot, pitch);
    } else if (d <= 95) {
        appendNoteMacro(text, "h", stem, true, dot, pitch);
    } else if (d <= 191) {
        appendNoteMacro(text, "wh", stem, false, dot, pitch);
    } else {
        appendNoteMacro(text, "breve", stem, false, dot, pitch);
    }
    if (paren) {
        // The letter once more, without octave marks: after a blank and the
        // letter in braces, after a braced pitch as the letter inside them.
        if (n == 2) {
            text += '{';
            text += pitch[1];
            text += '}';
        } else {
            text += pitch[static_cast<std::size_t>(n - 2)];
        }
    }
}

}  // namespace

void notePoiUsed() { compoi.ipoiused = 1; }

void notex(std::string& notexq, int& lnote) {
    const int ivx = commvl.ivx;
    const int iv = all.iv;
    const int ip = all.ippos(all.jposcur);
    const int level = headLevel(ivx, ip);
    if (flagOn(all.irestflg(ivx, ip), field::lrest)) {
        notexq = restText(ip, level);
    } else {
        const int levmid = ncmid(iv, ip);
        const char stem = udqq(level, levmid, all.marknote(ivx, ip), commvl.nvmx(iv), ivx, all.nstaves);
        raiseFigureDrop(ip, level, levmid, stem, all.lennote(ivx, ip));
        noteText(ip, level, levmid, stem, notexq);
    }
    lnote = static_cast<int>(notexq.size());
}

}  // namespace zvk
