// Ornament symbols of the second pass: the ornament bits, trills, shifts, breath marks and caesuras.
#include "reader/read_ornaments.hpp"

#include <string>
#include <string_view>

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/stop.hpp"
#include "driver/line_buffer.hpp"
#include "driver/number_readers.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// The ornament letters; a letter's kind (and bit) is its position, from 1.
constexpr std::string_view kOrnamentLetters = "stmgx+Tupf._)e:XXX>^";

// Kinds whose bits the letters change or that the repeat leaves out.
constexpr int kSegno = 4;
constexpr int kTrill = 7;
constexpr int kFermata = 10;
// Value 14 has two uses. The letter "e" sets bit 14 by its position, but getorn clears it again
// once the next character has given the real kind, which leaves the bit free for the downward
// fermata.
constexpr int kEditorial = 14;
constexpr int kFermataDown = 14;
constexpr int kTrillLine = 15;
constexpr int kEditorialFirst = 16;  // "es"; "ef" 17, "en" 18
constexpr int kQuestion = 21;        // "e?", or a "?" after an editorial accidental
constexpr int kQuestionStep = 6;     // kind of a shift after that "?"

constexpr std::int32_t bit(int k) { return static_cast<std::int32_t>(std::uint32_t{1} << k); }

// Bits of row 0 that "o:" gives the note: all ornaments but the segno and
// the editorial accidentals.
constexpr std::int32_t kRepeatMask =
    0x3FFFFF & ~bit(kSegno) & ~bit(kEditorialFirst) & ~bit(kEditorialFirst + 1) & ~bit(kEditorialFirst + 2);

int letterKind(char c) {
    const std::size_t pos = kOrnamentLetters.find(c);
    return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

[[noreturn]] void unexpectedEnd(char c) {
    consoleLine(std::string("Unexpected character at end of ornament: ") + c);
    stop1();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the number whose first character follows the current one.
bool readNext(Line& line, int& icolumn, char& c, float& value) {
    // False means that the input ended and value is unchanged. On success c is the character that
    // ended the number, which callers test for a second sign.
    if (!getchar(line, icolumn, c)) return false;
    readnum(line, icolumn, c, value);
    return true;
}

// "ob" and "oc": the mark and its optional offsets.
void readBreath(Line& line, int& icolumn, std::int32_t& iornword, int inote, int ivx, bool breath) {
    // The mark is entered with its voice and note before the offsets are read, so it stands even
    // when no offset follows or the input ends.
    setFlag(iornword, field::lbreath);
    comcb.ncbmark += 1;
    std::int32_t& mark = comcb.icbmark(comcb.ncbmark);
    mark = 0;
    setField(mark, field::cbivx, ivx);
    setField(mark, field::cbip, inote);
    if (breath) setFlag(mark, field::cbbreath);
    char c = ' ';
    if (!getchar(line, icolumn, c) || (c != '+' && c != '-')) return;
    float value = 0.0f;
    const float sign = c == '-' ? -1.0f : 1.0f;
    if (!readNext(line, icolumn, c, value)) return;
    // The vertical offset is stored with 32 added, so that negative ones fit: "+3" gives 35 and
    // "-3" gives 29. A field left at 0 thus differs from a typed zero, which gives 32.
    setField(mark, field::cbdy, nearestInt(sign * value + 32.0f, "a breath mark's offset"));
    if (c != '+' && c != '-') return;
    const float hsign = c == '-' ? -1.0f : 1.0f;
    if (!readNext(line, icolumn, c, value)) return;
    // The horizontal offset is kept in tenths with 128 added: "+1.5" gives 143 and "-1.5" gives
    // 113.
    setField(mark, field::cbdx, nearestInt(10.0f * (hsign * value), "a breath mark's offset") + 128);
}

}  // namespace

void readOrnamentItem(int ip, bool atTopLevel) {
    const int ivx = commvl.ivx;
    // The level goes into a shift record, so it must be that of the note the ornament sits on: the
    // main note, or else the latest chord note.
    const int level = comnotes.lmainnt == 1 ? all.levnote(ivx, ip)
                                            : getField(comtrill.icrdword(comtrill.ncrdnote), field::crdlev);
    // Entry 0 of the voice's ornament words is no note; it holds the ornaments being repeated.
    getorn(all.srclineq, all.iccol, all.iornflg(ivx, ip), all.iornflg(ivx, 0), comget.ornrept, comgrace.lsegno, ip,
           ivx, atTopLevel ? 1 : 0, comnotes.lmainnt, level);
}

// The ornament bits are built in the working copy w and merged into the note's word on leaving.
// The letter's tail is read first, as it may change the kind k that a shift record needs; then the
// end character decides between a shift, the start of a repeat, and nothing more.
void getorn(Line& srclineq, int& icolumn, std::int32_t& iornword, std::int32_t& iornrep, bool& ornrept, int& lsegno,
            int inote, int ivx, int lfermseg, int lmainnt, int levorn) {
    char letter = ' ';
    if (!getchar(srclineq, icolumn, letter)) return;
    // These two go to their own list and leave before any ornament bit is set. Their flag goes on
    // the main note's word, even when a chord note was read last.
    if (letter == 'b' || letter == 'c') {
        readBreath(srclineq, icolumn, iornword, inote, ivx, letter == 'b');
        return;
    }

    // The main note's word gets this flag even if the ornament belongs to a chord note, whose bits
    // go to its own word.
    setFlag(iornword, field::lornany);
    std::int32_t& target = lmainnt == 1 ? iornword : comtrill.icrdornw(comtrill.ncrdnote);
    std::int32_t w = getField(target, field::iornset);
    int k = letterKind(letter);
    // The ":" stands at position 15, the number also used for a trill line, so it must not set a
    // bit of its own.
    if (k != kTrillLine) w |= bit(k);

    // What the letter reads after it, up to the end character c. False at
    // the end of the input, where the ornament keeps what was read.
    char c = ' ';
    bool segnoEnd = false;
    auto readLetterTail = [&]() -> bool {
        if (!getchar(srclineq, icolumn, c)) return false;
        if (letter == ':') {
            // "o:" ends a repeat: this note still receives the repeated ornaments, and then the
            // repeat is switched off.
            w |= iornrep & kRepeatMask;
            ornrept = false;
        } else if (letter == 'e') {
            const char d = c;
            const std::size_t pos = std::string_view("sfn").find(d);
            if (d != '?' && pos == std::string_view::npos) unexpectedEnd(d);
            // "es", "ef" and "en" give kinds 16, 17 and 18, while "e?" alone gives 21.
            k = d == '?' ? kQuestion : kEditorialFirst + static_cast<int>(pos);
            w &= ~bit(kEditorial);
            w |= bit(k);
            if (!getchar(srclineq, icolumn, c)) return false;
            if (c == '?') {
                w |= bit(kQuestion);
                // Only the kind moves, for the shift record: "es?" has bits 16 and 21 set but kind
                // 22.
                k += kQuestionStep;
                if (!getchar(srclineq, icolumn, c)) return false;
            }
        } else if (letter == 'g' && lfermseg == 1) {
            // The height: a number only when a "-" or a digit follows; a ":"
            // after the segno ends the symbol.
            lsegno = 0;
            // In "og-5:" the height becomes -5 and the colon just closes the symbol. A "+" here is
            // no height but begins a shift.
            const bool negative = c == '-';
            if (negative && !getchar(srclineq, icolumn, c)) return false;
            if (isDigit(c)) {
                float value = 0.0f;
                readnum(srclineq, icolumn, c, value);
                lsegno = truncInt(value, "a segno's height");
                if (negative) lsegno = -lsegno;
            }
            segnoEnd = c == ':';
        } else if (letter == 'T') {
            comtrill.ntrilblk += 1;
            comtrill.ivxtrill(comtrill.ntrilblk) = ivx;
            comtrill.iptrl(comtrill.ntrilblk) = inote;
            // Length 1 holds unless a number follows: "oT" gives 1, and "oTt2.5" gives a trill
            // line of length 2.5.
            comtrill.trlen(comtrill.ntrilblk) = 1.0f;
            if (c == 't') {
                k = kTrillLine;
                w &= ~bit(kTrill);
                w |= bit(kTrillLine);
                if (!getchar(srclineq, icolumn, c)) return false;
            }
            if (isDigit(c) || c == '.') {
                float value = 0.0f;
                readnum(srclineq, icolumn, c, value);
                comtrill.trlen(comtrill.ntrilblk) = value;
            }
        } else if (letter == 'f' && lfermseg == 1 && c == 'd') {
            k = kFermataDown;
            w &= ~bit(kFermata);
            w |= bit(kFermataDown);
            if (!getchar(srclineq, icolumn, c)) return false;
        }
        return true;
    };
    if (!readLetterTail()) {
        target |= w;
        return;
    }

    if (c != '+' && c != '-' && c != ' ' && c != ':') unexpectedEnd(c);

    if (c == '+' || c == '-') {
        comtrill.nornsh += 1;
        std::int32_t& shift = comtrill.iornsh(comtrill.nornsh);
        // The bit tells that the note has a shift record. The record's vertical shift is set to
        // zero before its number is read, so it is defined even if the input ends at the sign.
        w |= bit(field::lornshft.shift);
        shift = 0;
        setField(shift, field::orsip, inote);
        setField(shift, field::orsivx, ivx);
        setField(shift, field::orslev, levorn);
        setField(shift, field::orskind, k);
        storeValue(shift, field::orsdy, 0);
        const float sign = c == '-' ? -1.0f : 1.0f;
        float value = 0.0f;
        if (readNext(srclineq, icolumn, c, value)) {
            storeValue(shift, field::orsdy, nearestInt(sign * value, "an ornament's shift"));
            if (c == '+' || c == '-') {
                setFlag(shift, field::orshasdx);
                const float hsign = c == '-' ? -1.0f : 1.0f;
                if (readNext(srclineq, icolumn, c, value)) {
                    // The horizontal shift is kept in a separate list under the same index, and
                    // orshasdx marks that it was given.
                    comtrill.ornshx(comtrill.nornsh) =
                        static_cast<float>(nearestInt(hsign * value, "an ornament's shift"));
                }
            }
        }
    } else if (c == ':' && letter != ':' && !segnoEnd) {
        // "ot:" starts a repeat with all bits in w, including ornaments the note already had.
        // After a shift this branch is not reached, so "ot+2:" starts none.
        ornrept = true;
        iornrep = w;
    }

    // Merging with OR only adds bits. Clearing one in w drops what this letter set, but a fermata
    // given to the note by an earlier symbol remains after "ofd".
    target |= w;
}

}  // namespace zvk
