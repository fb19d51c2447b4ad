// Beam continuation and ending: beam-level macros, the beamed notes after the opening macro, the terminator and jump beams.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "barwriter/beam_writers.hpp"
#include "barwriter/notes_rests.hpp"
#include "barwriter/tex_line.hpp"
#include "common/console.hpp"
#include "common/records/beam_state.hpp"
#include "common/records/deferred_values.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/stop.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// The ornament ")" (bit 13 of the ornament word): on a dotted note the dot
// text becomes "m", which repeats the pitch letter after the note.
constexpr BitField kParenOrnament{1, 13};
// Beam-level macros of more than this many levels need musixbbm.
constexpr int kPlainLevels = 4;

enum class Writer { first, inside, last };

const char* writerName(Writer w) {
    switch (w) {
        case Writer::first: return "beamn1";
        case Writer::inside: return "beamid";
        case Writer::last: return "beamend";
    }
    return "";
}

std::string macro(const char* name) { return std::string(1, all.bslash) + name; }

// The pitch text of a beamed note, reused from note to note.
std::string beamedPitchText;

inline int multOf(int ivx, int ip) { return getField(all.mbeamst(ivx, ip), field::mult8) - 8; }
inline bool isRest(int ivx, int ip) { return flagOn(all.irestflg(ivx, ip), field::lrest); }
inline bool tupDotted(int ivx, int ip) {
    const std::int32_t acc = all.iaccflg(ivx, ip);
    return flagOn(acc, field::ltupdblf) || flagOn(acc, field::ltupdot);
}
inline bool prevTupDot(int ivx, int ip) { return ip > 1 && flagOn(all.iaccflg(ivx, ip - 1), field::ltupdot); }
char otherSide(char s) { return s == 'u' ? 'l' : 'u'; }
bool isPowerOfTwo(int d) { return (1 << log2(d)) == d; }

// The previous note that is not a rest (one back, or two when one back is a
// rest), never before the voice's first note.
int prevSounding(int ivx, int ip) { return ip - 1 > 1 && isRest(ivx, ip - 1) ? ip - 2 : ip - 1; }
int nextSounding(int ivx, int ip) { return isRest(ivx, ip + 1) ? ip + 2 : ip + 1; }

[[noreturn]] void writerError(Writer w) {
    consoleWrite("\n");
    consoleLine(std::string("(Error in ") + writerName(w) + ", send source to Dr. Yav)");
    stopAfterFailure();
}

// The single-note writer for the current note, its stored duration set to
// dur for the call.
void notexWithDuration(int dur, std::string& notexq, int& lnote, bool restore) {
    const int ivx = commvl.ivx;
    const int ip = all.ippos(all.jposcur);
    const int saved = all.lennote(ivx, ip);
    all.lennote(ivx, ip) = dur;
    notex(notexq, lnote);
    if (restore) all.lennote(ivx, ip) = saved;
}

int durationOf(int m) { return 1 << (4 - m); }


// A member of an xtuplet drawn without beam lines, as an ordinary note with
// the group's stem side.
void plainNote(Writer w, std::string& notexq, int& lnote) {
    const int ivx = commvl.ivx;
    const int ip = all.ippos(all.jposcur);
    const int m = multOf(ivx, ip);
    const bool shortHalf = w != Writer::first && prevTupDot(ivx, ip);
    if (flagOn(all.marknote(ivx, ip), field::lstemfix)) {
        if (m > 4 || m < -3) writerError(w);
        int dur = durationOf(m);
        if (w != Writer::last && tupDotted(ivx, ip)) {
            dur = dur * 3 / 2;
        } else if (shortHalf) {
            dur /= 2;
        }
        notexWithDuration(dur, notexq, lnote, true);
        return;
    }
    const std::string s(1, all.ulbeam(ivx, all.ibmcur(ivx)));
    // Macro of each multiplicity from -3 (breve) to 5; a member after a
    // dotted one takes the next shorter form.
    static const char* const kPlain[] = {"breve", "wh", "h", "q", "c", "cc", "ccc", "cccc", nullptr};
    const int at = m + 3 + (shortHalf ? 1 : 0);
    if (at < 0 || at > 7) writerError(w);
    std::string text = macro(kPlain[at]);
    if (at >= 2) text += s;
    if (w != Writer::last && !shortHalf && tupDotted(ivx, ip)) text += "p";
    std::string pitch;
    int n = 0;
    notefq(pitch, n, headLevel(ivx, ip), ncmid(all.iv, ip));
    if (n == 1) addblank(pitch, n);
    text += pitch.substr(0, static_cast<std::size_t>(n));
    notexq = text;
    lnote = static_cast<int>(notexq.size());
}

// The dot text of a beamed note.
std::string_view dotText(Writer w) {
    const int ivx = commvl.ivx;
    const int ip = all.ippos(all.jposcur);
    const auto dotted = [&]() -> std::string_view {
        if (flagOn(all.iornflg(ivx, ip), kParenOrnament)) return "m";
        if (flagOn(all.marknote(ivx, ip), field::lddot)) return "pp";
        return "p";
    };
    if (w == Writer::inside) {
        if (isdotted(all.lennote, ivx, ip)) return dotted();
        return tupDotted(ivx, ip) ? "p" : "";
    }
    if (comxtup.lxtupon(ivx) == 0) {
        const int d = all.lennote(ivx, ip);
        if (d != 0 && !isPowerOfTwo(d)) return dotted();
        return "";
    }
    return w == Writer::first && tupDotted(ivx, ip) ? "p" : "";
}

// The beam number of voice ivx as written after a beam macro: ivx mod 12,
// one digit, or two in braces.
// A negative remainder, as the integer writer gives it.
std::string_view negativeBeamNumber(int n) {
    static std::string other;
    int len = 0;
    istring(n, other, len);
    return std::string_view(other).substr(0, static_cast<std::size_t>(len));
}

inline std::string_view beamNumber(int ivx) {
    static constexpr std::string_view kNumbers[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "{10}", "{11}"};
    if (ivx >= 0 && ivx < 12) return kNumbers[ivx];  // every voice but the twelfth is its own number
    const int n = ivx % 12;
    if (n >= 0) return kNumbers[n];
    return negativeBeamNumber(n);
}

// The beam numbers of the voices below twelve, each in a piece of four
// columns with its length, so that it is copied in one move.
struct BeamNumberPiece {
    char text[4];
    std::size_t size;
};
constexpr BeamNumberPiece kBeamNumberPieces[] = {
    {{'0'}, 1}, {{'1'}, 1}, {{'2'}, 1}, {{'3'}, 1}, {{'4'}, 1}, {{'5'}, 1},
    {{'6'}, 1}, {{'7'}, 1}, {{'8'}, 1}, {{'9'}, 1}, {{'{', '1', '0', '}'}, 4}, {{'{', '1', '1', '}'}, 4},
};

// Keeps the first lnote characters of notexq and appends "\qb", the dot
// text, the beam number of voice ivxbm and the pitch.
void appendBeamedNote(Writer w, int ivxbm, std::string& notexq, int& lnote) {
    const int ivx = commvl.ivx;
    const int ip = all.ippos(all.jposcur);
    const std::string_view dots = dotText(w);
    std::string& pitchq = beamedPitchText;
    int n = 0;
    notefq(pitchq, n, headLevel(ivx, ip), ncmid(all.iv, ip));
    const std::string_view pitch = std::string_view(pitchq).substr(0, static_cast<std::size_t>(n));
    const auto kept = static_cast<std::size_t>(lnote > 0 ? lnote : 0);
    if (kept < notexq.size()) notexq.resize(kept);
    // The pieces are gathered on the stack and appended at once: the
    // backslash, "qb", at most two dots, the short beam number
    // and room for a pitch with a few octave marks.
    // The pitch text has at least eight columns: a pitch of up to eight is
    // copied as one piece of eight.
    char text[40];
    std::size_t len = 0;
    const auto put = [&](std::string_view piece) {
        for (const char c : piece) text[len++] = c;
    };
    text[len++] = all.bslash;
    text[len++] = 'q';
    text[len++] = 'b';
    put(dots);
    if (ivxbm >= 0 && ivxbm < 12) {
        const BeamNumberPiece& number = kBeamNumberPieces[ivxbm];
        std::memcpy(text + len, number.text, sizeof number.text);
        len += number.size;
    } else {
        put(beamNumber(ivxbm));
    }
    constexpr std::size_t kPitchPiece = 8;
    if (pitch.size() <= kPitchPiece && pitchq.size() >= kPitchPiece && len + kPitchPiece <= sizeof text) {
        std::memcpy(text + len, pitchq.data(), kPitchPiece);
        len += pitch.size();
        notexq.append(text, len);
    } else if (len + pitch.size() <= sizeof text) {
        put(pitch);
        notexq.append(text, len);
    } else {
        notexq.append(text, len);
        notexq += pitch;
    }
    if (dots == "m") {
        // The letter once more, without octave marks.
        if (n == 1) {
            notexq += '{';
            notexq += pitch;
            notexq += '}';
        } else {
            notexq += pitch[static_cast<std::size_t>(n - 2)];
        }
    }
    lnote = static_cast<int>(notexq.size());
}

bool continuesJump(int ivx) { return combjmp.ljumpon != 0 && ivx == combjmp.ivjcont; }

}  // namespace

void ntrbbb(int n, char kindq, char sideq, int ivx, std::string& notexq, int& lnote) {
    if (n > kPlainLevels) combbm.ibbmused = 1;
    if (lnote <= 0) lnote = 0;
    const auto kept = static_cast<std::size_t>(lnote);
    if (kept < notexq.size()) notexq.resize(kept);
    const auto levels = static_cast<std::size_t>(n > 0 ? n : 0);
    const std::string_view number = beamNumber(ivx);
    // The pieces are gathered on the stack and appended at once.
    char text[32];
    if (levels + number.size() + 3 <= sizeof text) {
        std::size_t len = 0;
        text[len++] = all.bslash;
        text[len++] = kindq;
        if (levels <= 4) {
            // Up to four levels, the usual case, stored as one piece.
            std::memcpy(text + len, "bbbb", 4);
            len += levels;
        } else {
            for (std::size_t b = 0; b < levels; ++b) text[len++] = 'b';
        }
        text[len++] = sideq;
        for (const char c : number) text[len++] = c;
        notexq.append(text, len);
    } else {
        notexq += all.bslash;
        notexq += kindq;
        notexq.append(levels, 'b');
        notexq += sideq;
        notexq += number;
    }
    lnote = static_cast<int>(notexq.size());
}

void beamn1(std::string& notexq, int& lnote) {
    const int ivx = commvl.ivx;
    const int ip = all.ippos(all.jposcur);
    notexq.clear();
    lnote = 0;
    const bool visible = comdraw.lbmvisible(ivx) != 0;
    if (!visible && isRest(ivx, ip)) return;
    if (comxtup.lxtupon(ivx) != 0 && !visible) {
        plainNote(Writer::first, notexq, lnote);
        return;
    }
    const int m = multOf(ivx, ip);
    const int mnext = flagOn(all.marknote(ivx, ip), field::lbmbreak) ? 1 : multOf(ivx, nextSounding(ivx, ip));
    const char s = all.ulbeam(ivx, all.ibmcur(ivx));
    for (int k = m; k > mnext; --k) ntrbbb(k, 'r', s, ivx, notexq, lnote);
    const int ivxbm = flagOn(all.irestflg(ivx, ip), field::ljumpbeg) ? combjmp.ivjump : ivx;
    appendBeamedNote(Writer::first, ivxbm, notexq, lnote);
}

void beamid(std::string& notexq, int& lnote) {
    const int ivx = commvl.ivx;
    const int iv = all.iv;
    const int ip = all.ippos(all.jposcur);
    notexq.clear();
    lnote = 0;
    if (flagOn(all.irestflg(ivx, ip), field::ltupbeg)) comxtup.lxtupon(ivx) = 1;
    const bool inXtup = comxtup.lxtupon(ivx) != 0;
    const bool visible = comdraw.lbmvisible(ivx) != 0;
    const int m = multOf(ivx, ip);
    if (inXtup) {
        if (isRest(ivx, ip)) {
            notexWithDuration(durationOf(m), notexq, lnote, false);
            all.lennote(ivx, ip) = 0;
            return;
        }
        if (!visible) {
            plainNote(Writer::inside, notexq, lnote);
            return;
        }
    } else if (isRest(ivx, ip)) {
        notex(notexq, lnote);
        return;
    }

    // An xtuplet that begins inside the beam gets its number here.
    if (inXtup && all.lennote(ivx, ip) == 0 && all.lennote(ivx, ip - 1) > 0) {
        const int k = ++comxtup.ixtcur(ivx);
        int iud = 0;
        int ivxt = 0;
        int ixtoff = 0;
        float xlev = 0.0f;
        xtupletSide(ip, comxtup.nxtnotes(ivx, k), iud, ivxt, ixtoff, xlev);
        if (!flagOn(all.marknote(ivx, ip), field::ltupoff)) {
            const int given = getField(all.iaccflg(ivx, ip), field::ntupnum);
            const int number = given != 0 ? given : comxtup.nxtprint(ivx, k);
            int levnum = 0;
            putxtn(number, ixtoff, m, iud, comask.hdwidth, comask.ptperel1, comxtup.levbmstrt(ivx),
                   comxtup.ibmslope(ivx), all.slopefac, xlev, all.marknote(ivx, ip), lnote, notexq, ncmid(iv, ip),
                   levnum, comxtup.xxtmid(ivx, k), ivxt, all.irestflg(ivx, ip), false);
        }
    }

    // Changes of multiplicity against the neighbours that are not rests.
    const int p = prevSounding(ivx, ip);
    const int mp = flagOn(all.marknote(ivx, p), field::lbmbreak) ? 1 : multOf(ivx, p);
    const int mq = flagOn(all.marknote(ivx, ip), field::lbmbreak) ? 1 : multOf(ivx, nextSounding(ivx, ip));
    const char s = all.ulbeam(ivx, all.ibmcur(ivx));
    if (m > mp || mq < m) {
        const bool jump = continuesJump(ivx);
        const char side = jump ? otherSide(s) : s;
        const int ivxbm = jump ? combjmp.ivjump : ivx;
        if (mq >= m) {
            ntrbbb(m, 'n', side, ivxbm, notexq, lnote);
        } else if (mp >= mq) {
            for (int k = m; k > mq; --k) ntrbbb(k, 't', side, ivxbm, notexq, lnote);
        } else {
            for (int k = mq + 1; k <= m; ++k) ntrbbb(k, 'r', side, ivxbm, notexq, lnote);
            ntrbbb(mq, 'n', side, ivxbm, notexq, lnote);
        }
    } else if (prevTupDot(ivx, ip)) {
        ntrbbb(m + 1, 't', s, ivx, notexq, lnote);
    }
    appendBeamedNote(Writer::inside, continuesJump(ivx) ? combjmp.ivjump : ivx, notexq, lnote);
}

void beamend(std::string& notexq, int& lnote) {
    const int ivx = commvl.ivx;
    const int ip = all.ippos(all.jposcur);
    notexq.clear();
    lnote = 0;
    const int m = multOf(ivx, ip);
    if (strtmid.ibmstate(ivx) == 4) {
        // An xtuplet whose beam has only this note left: a single note.
        notexWithDuration(durationOf(m), notexq, lnote, false);
        strtmid.ibmstate(ivx) = 0;
        return;
    }
    if (comxtup.lxtupon(ivx) != 0 && comdraw.lbmvisible(ivx) == 0) {
        plainNote(Writer::last, notexq, lnote);
        return;
    }
    char& stored = all.ulbeam(ivx, all.ibmcur(ivx));
    if (strtmid.lendflip(ivx) != 0 && flagOn(all.iposbm(ivx, ip), field::lbminfb)) stored = otherSide(stored);
    const char s = stored;
    if (all.ipbmfst(ivx, all.ibmcur(ivx)) < ip) {
        const int mp = multOf(ivx, prevSounding(ivx, ip));
        if (mp < m) {
            for (int k = m; k > mp; --k) ntrbbb(k, 't', s, ivx, notexq, lnote);
        } else if (prevTupDot(ivx, ip)) {
            ntrbbb(m + 1, 't', s, ivx, notexq, lnote);
        }
    }
    const bool jumpEnd = flagOn(all.irestflg(ivx, ip), field::ljumpend);
    if (jumpEnd && combjmp.ljumpon == 0) {
        combjmp.ljumpon = 1;
        combjmp.ivjump = ivx;
        combjmp.ivjcont = 0;
    }
    const bool jump = continuesJump(ivx);
    if (!jumpEnd) {
        if (jump) {
            ntrbbb(1, 't', otherSide(s), combjmp.ivjump, notexq, lnote);
        } else {
            ntrbbb(1, 't', s, ivx, notexq, lnote);
        }
    }
    // The beam number is taken before the jump ends.
    const int ivxbm = jump ? combjmp.ivjump : ivx;
    if (jump && !jumpEnd) combjmp.ljumpon = 0;
    appendBeamedNote(Writer::last, ivxbm, notexq, lnote);
}

}  // namespace zvk
