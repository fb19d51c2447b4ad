// Reading a dynamic mark "D" in the second pass: the dynamics list, text dynamics and open hairpins.
#include "reader/read_dynamics.hpp"

#include <array>
#include <string>
#include <string_view>

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/stop.hpp"
#include "common/table.hpp"
#include "driver/number_readers.hpp"
#include "reader/attachment_note.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// Kinds 14 and 15 serve as input signs and as stored kinds, with meanings that depend on fontslur.
// With it, 13 opens either hairpin and 14 or 15 closes it by sign. Without it, 13 opens "<", 14
// opens ">" and 15 closes both.
constexpr int kHairpinStart = 13;
constexpr int kCrescSign = 14;
constexpr int kDecrSign = 15;

// The marks in the order of their kinds 1..12.
constexpr std::array<std::string_view, 12> kMarks = {"pppp", "ppp", "pp", "p",  "mp",  "mf",
                                                     "f",    "fp",  "sfz", "ff", "fff", "ffff"};

bool isSign(char c) { return c == '-' || c == '+'; }

// Kind of a mark or hairpin sign; 0 when it is none of them.
int markKind(std::string_view mark) {
    if (mark == "<") return kCrescSign;
    if (mark == ">") return kDecrSign;
    for (std::size_t i = 0; i < kMarks.size(); ++i) {
        // The whole text must match, so "pp" is not taken for "ppp"; "mf", at index 5, gives kind
        // 6.
        if (mark == kMarks[i]) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Decides whether a hairpin sign opens or closes the voice's hairpin, keeps
// the open-hairpin bits, and returns the kind to store.
int hairpinKind(int sign, int ivx) {
    const int bit = 1 << ivx;
    const bool cresc = sign == kCrescSign;
    // A voice has at most one hairpin open: a sign of the other kind is refused here, so a bit
    // found set below belongs to the same sign and means a close.
    if ((cresc && (comdyn.mskdecr & bit) != 0) || (!cresc && (comdyn.mskcresc & bit) != 0)) {
        consoleWrite("\n");
        logWrite("\n");
        printl("Started one kind of hairpin while other is on");
        stop1();
    }
    if (((comdyn.mskcresc | comdyn.mskdecr) & bit) != 0) {
        if ((comdyn.mskcresc & bit) != 0) {
            comdyn.mskcresc &= ~bit;
        } else {
            comdyn.mskdecr &= ~bit;
        }
        return comslur.fontslur ? sign : kDecrSign;
    }
    if (cresc) {
        comdyn.mskcresc |= bit;
    } else {
        comdyn.mskdecr |= bit;
    }
    if (comslur.fontslur) return kHairpinStart;
    return cresc ? kHairpinStart : kCrescSign;
}

}  // namespace

// On entry icolumn is at the "D"; on return it is at the character that ended the item. The voice,
// note, kind and vertical offset are packed in word, the horizontal offset in idynword2.
void getdyn(int ivx, int inote, std::int32_t& irestflg, std::int32_t& iornflg, Line& srclineq, int& icolumn) {
    if (comdyn.ndynmk >= kDynamics) tableOverflow("idynword", comdyn.ndynmk + 1, 1, kDynamics);
    setFlag(irestflg, field::ldynam);
    const int n = ++comdyn.ndynmk;
    std::int32_t word = 0;
    setField(word, field::dynivx, ivx);
    setField(word, field::dynip, inote);
    // A new block resets only the counter, so this entry may still hold an offset from an earlier
    // block.
    comdyn.idynword2(n) = 0;

    int kind = 0;
    int iend = 0;
    if (srclineq(icolumn + 1) == '"') {
        int close = icolumn + 2;
        while (close <= kLineColumns && srclineq(close) != '"') ++close;
        if (comdyn.ntxdyn >= kTextDynamics) tableOverflow("txdynq", comdyn.ntxdyn + 1, 1, kTextDynamics);
        const int t = ++comdyn.ntxdyn;
        const std::string text = close > icolumn + 2 ? srclineq.cols(icolumn + 2, close - 1) : std::string();
        comdyn.txdynq(t) = padTo(text, kLineColumns);
        // The text entry gets the word while it holds just voice and note. In the main list a text
        // keeps kind 0, which no mark uses.
        comdyn.itxdyn(t) = word;
        iend = close + 1;
    } else {
        // The mark runs up to a sign or blank: in "Dp-4" it is "p", kind 4, and the offset starts
        // at "-".
        iend = icolumn + 2;
        while (iend <= kLineColumns && !isSign(srclineq(iend)) && srclineq(iend) != ' ') ++iend;
        const std::string mark = srclineq.cols(icolumn + 1, iend - 1);
        kind = markKind(mark);
        if (kind == 0) {
            printl("Unknown dynamic mark in the second pass: " + mark);
            stopAfterFailure();
        }
    }
    setFlag(iornflg, field::lornany);
    // Signs are resolved only here because hairpinKind changes the open-hairpin bits, and so must
    // run once per sign.
    if (kind == kCrescSign || kind == kDecrSign) kind = hairpinKind(kind, ivx);
    setField(word, field::dynkind, kind);
    icolumn = iend;

    const char sign = srclineq(iend);
    if (isSign(sign)) {
        setFlag(word, field::dynhasdy);
        ++icolumn;
        char after = ' ';
        float value = 0.0f;
        readnum(srclineq, icolumn, after, value);
        const int dy = nearestInt(value, "a dynamic's vertical offset");
        storeValue(word, field::dyndy, sign == '-' ? -dy : dy);
        if (isSign(after)) {
            setFlag(comdyn.idynword2(n), field::dynhasdx);
            ++icolumn;
            char last = ' ';
            readnum(srclineq, icolumn, last, value);
            // The horizontal offset is kept in tenths: "Dp-4+1.5" stores -4 vertically and 15
            // horizontally.
            const int dx = nearestInt(10.0f * value, "a dynamic's horizontal offset");
            storeValue(comdyn.idynword2(n), field::dyndx, after == '-' ? -dx : dx);
        }
    }
    // The word is built in a local, so it goes into the list only once all its fields are set.
    comdyn.idynword(n) = word;
}

void readDynamicItem(int ip) {
    const int ivx = commvl.ivx;
    requireNoteRead(ip, "A dynamic mark");
    getdyn(ivx, ip, all.irestflg(ivx, ip), all.iornflg(ivx, ip), all.srclineq, all.iccol);
}

}  // namespace zvk
