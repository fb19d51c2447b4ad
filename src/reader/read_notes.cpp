// The second pass's notes, rests and chord notes with their options, bar lines and line ends.
#include "reader/read_notes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/stop.hpp"
#include "driver/number_readers.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"
#include "reader/read_xtuplets.hpp"
#include "reader/reader_cursor.hpp"

namespace zvk {

using cursor::col;
using cursor::isDigit;
using cursor::isOneOf;
using cursor::line;
using cursor::peek;
using cursor::takeInLine;

namespace {

// What the options of one note have given so far.
struct NoteState {
    int digits = 0;    // 0 none, 1 duration code given, 2 octave given
    int ioct = 0;      // the octave digit
    char dotq = 'x';   // "d" once the option "d" was read
    int pair = 0;      // 1/2 first/second note of a "." pair, 3/4 of a "," pair
    bool multibar = false;
};

// How the option list of a note ended.
enum class OptionsEnd { blank, pair, multibar, xtuplet, input };

// The remainders of division by 7 (with the sign of the dividend, as "%"
// gives them) of -kRemainderSpan .. kRemainderSpan - 1, the usual range of
// a letter's distance from the running level.
constexpr int kRemainderSpan = 256;
constexpr std::array<signed char, 2 * kRemainderSpan> kRemaindersOf7 = [] {
    std::array<signed char, 2 * kRemainderSpan> table{};
    for (int d = -kRemainderSpan; d < kRemainderSpan; ++d)
        table[static_cast<std::size_t>(d + kRemainderSpan)] = static_cast<signed char>(d % 7);
    return table;
}();

inline int remainderOf7(int d) {
    const unsigned k = static_cast<unsigned>(d + kRemainderSpan);
    if (k < kRemaindersOf7.size()) return kRemaindersOf7[k];
    return d % 7;
}

std::string listInt(int value) { return fmtInt(value, intWidth(value) + 2); }

[[noreturn]] void noteFault(const std::string& text) {
    const int ivx = commvl.ivx;
    consoleLine(text + listInt(ivx) + listInt(all.nn(ivx)));
    stopAfterFailure();
}

int staffLine() { return commvl.ivx > all.nstaves ? 2 : 1; }

// The duration code of a full bar: the code of 2 to the power v, v the
// integer part of the bar's binary logarithm, as the position of the digit
// v in "62514x0x37" minus 1; -1 when v is not there.
int codeOfBar(int lbar) {
    static constexpr std::string_view kCodes = "62514x0x37";
    const float ln = static_cast<float>(std::log(static_cast<double>(static_cast<float>(lbar) + 0.1f)));
    const int v = truncInt(ln / 0.69315f, "the length of a full-bar rest");
    if (v < 0 || v > 9) return -1;
    const std::size_t pos = kCodes.find(static_cast<char>('0' + v));
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

// Ornaments repeated on every note, and a trill record for an extended trill.
void repeatOrnaments(int ivx, int p, std::int32_t mask) {
    std::int32_t& word = all.iornflg(ivx, p);
    word |= all.iornflg(ivx, 0) & mask;
    if ((word & (1 << 7)) == 0 && (word & (1 << 15)) == 0) return;
    const int n = comtrill.ntrilblk + 1;
    comtrill.ivxtrill(n) = ivx;
    comtrill.iptrl(n) = p;
    comtrill.trlen(n) = n > 1 ? comtrill.trlen(n - 1) : 1.0f;
    comtrill.ntrilblk = n;
}

// The voice's time falls on a period of the repeated forced beam.
bool onRepeatPeriodTime(int ivx) {
    const float t = static_cast<float>(all.itimev(ivx)) - comfb.tfbrep0;
    return std::fmod(t, comfb.tfbper) < comtol.comptol;
}

// A repeated forced beam is set and the voice's time falls on its period.
inline bool onRepeatPeriod(int ivx) {
    if (comfb.ifbrep == 0 || comfb.tfbper <= comtol.comptol) return false;
    return onRepeatPeriodTime(ivx);
}

// A dot shift after "d": a sign and a number, optionally a second pair.
void readDotShift(int ivx, int p) {
    const char sign = takeInLine();
    char after = ' ';
    const float v = cursor::numberAfter(after);
    setFlag(all.irestflg(ivx, p), field::ldotsh);
    const int n = comcc.ndotsh(ivx) + 1;
    comcc.dotshv(ivx, n) = sign == '-' ? -v : v;
    comcc.dotshh(ivx, n) = 0.0f;
    comcc.ndotsh(ivx) = n;
    if (after == '+' || after == '-') {
        const char sign2 = after;
        const float h = cursor::numberAfter(after);
        comcc.dotshh(ivx, n) = sign2 == '-' ? -h : h;
    }
    col() -= 1;
}

// A sign on a note: an accidental shift when chkpm4ac takes it, else an
// octave shift (of the reference level before the octave digit, of the
// octave digit after it).
void noteSign(NoteState& s, int ivx, int p, char sign) {
    int isaccsh = 0;
    chkpm4ac(line(), col(), all.iaccflg(ivx, p), isaccsh);
    if (isaccsh != 0 || (sign != '+' && sign != '-')) return;
    const int step = sign == '+' ? 1 : -1;
    if (s.digits == 2) {
        s.ioct += step;
    } else {
        comnotes.levcur += 7 * step;
    }
}

void stemLengthOption(int ivx, int p) {
    setFlag(all.mbeamst(ivx, p), field::lstemlen);
    if (peek() == ':') {
        takeInLine();
        if (p > 1) setField(all.mbeamst(ivx, p), field::istemlen, getField(all.mbeamst(ivx, p - 1), field::istemlen));
        comget.stemrept = false;
        return;
    }
    char after = ' ';
    const float x = cursor::numberAfter(after);
    setField(all.mbeamst(ivx, p), field::istemlen, nearestInt(2.0f * x - 1.0f, "a stem length"));
    if (after == ':') {
        comget.stemrept = true;
    } else {
        col() -= 1;
    }
}

void multibarOption(int ivx, int p) {
    all.lennote(ivx, p) = all.lbarcur;
    comnotes.ibarmrst = all.nbarsblk + 1;
    char after = ' ';
    comnotes.nbarmbr = nearestInt(cursor::numberAfter(after), "the bars of a multibar rest");
    comgrace.xmbr = 0.0f;
}

void accidentalLetter(std::int32_t& iaccword, char letter) {
    // Only the accidental's own bits count: shifts or doubling marks typed
    // earlier do not make the first letter a second one.
    const int code = getField(iaccword, field::iaccnt);
    if (code == 0) {
        setField(iaccword, field::iaccnt, letter == 'f' ? 1 : letter == 's' ? 2 : 3);
    } else {
        setField(iaccword, field::iaccnt, code | 4);
    }
}

[[noreturn, gnu::cold]] void noteCapacityExceeded() {
    printl("Capacity exceeded: more than 200 notes in a line of music of one block");
    stopAfterFailure();
}

// What a note takes over from the notes before it: the repeated ornaments,
// the sticky stem length and the start of a repeated forced beam.
[[gnu::noinline]] void carryRepeats(int ivx, int p, bool atTopLevel, std::int32_t ornmask) {
    if (comget.ornrept) repeatOrnaments(ivx, p, ornmask);
    if (atTopLevel && comget.stemrept) {
        setFlag(all.mbeamst(ivx, p), field::lstemlen);
        if (p > 1) setField(all.mbeamst(ivx, p), field::istemlen, getField(all.mbeamst(ivx, p - 1), field::istemlen));
    }
    if (atTopLevel && !comget.fbeamon && onRepeatPeriod(ivx)) {
        const int j = comfb.nfbeam(ivx) + 1;
        comfb.fbdirq(ivx, j) = 'x';
        comfb.tfbbeg(ivx, j) = static_cast<float>(all.itimev(ivx));
        comfb.nfbeam(ivx) = j;
        comget.fbeamon = true;
    }
}

// Something is carried to every note: repeated ornaments, or at the top
// level a sticky stem length or a repeated forced beam (which can start
// only while one is set).
inline bool carriesRepeats(bool atTopLevel) {
    return comget.ornrept || (atTopLevel && (comget.stemrept || comfb.ifbrep != 0));
}

// The next note of voice ivx counted; `carries` is carriesRepeats(atTopLevel).
[[gnu::always_inline]] inline int countVoiceNote(int ivx, bool carries, bool atTopLevel, std::int32_t ornmask) {
    comnotes.lmainnt = 1;
    const int p = all.nn(ivx) + 1;
    if (p > kNotesPerVoice) [[unlikely]]
        noteCapacityExceeded();
    all.nn(ivx) = p;
    if (carries) carryRepeats(ivx, p, atTopLevel, ornmask);
    if (comget.fbeamon) setFlag(all.iposbm(ivx, p), field::lbminfb);
    return p;
}

// The voice's next note counted, as beginNote does it (inline for the note
// reader, which counts every note).
inline int countNote(bool atTopLevel, std::int32_t ornmask) {
    return countVoiceNote(commvl.ivx, carriesRepeats(atTopLevel), atTopLevel, ornmask);
}

// What an option other than a digit or the closing blank did: the options
// go on, or they ended.
enum class OptionStep { more, ended };

// Every option of a note but the duration and octave digits and the
// closing blank. `end` is how the options ended when they did.
[[gnu::noinline]] OptionStep readOtherOption(char ch, NoteState& s, int ivx, int p, bool isRest, OptionsEnd& end) {
    if (ch == 'd') {
        s.dotq = 'd';
        if (peek() == 'd') {
            takeInLine();
            setFlag(all.marknote(ivx, p), field::lddot);
        }
        if ((peek() == '+' || peek() == '-') && isOneOf(line()(col() + 2), "0123456789.")) readDotShift(ivx, p);
    } else if (ch == 'p') {
        setFlag(all.marknote(ivx, p), field::lbarrest);
    } else if (ch == 'b') {
        setFlag(all.marknote(ivx, p), field::lblank);
    } else if (sharedNoteOption(ch, ivx, p)) {
        // accidental, hidden or cautionary accidental, stem, head shift
    } else if (ch == '+' || ch == '-' || ch == '<' || ch == '>') {
        if (isRest) {
            if (ch == '+' || ch == '-') restSign(ivx, p, ch);
        } else {
            noteSign(s, ivx, p, ch);
        }
    } else if (ch == 'x') {
        end = OptionsEnd::xtuplet;
        return OptionStep::ended;
    } else if (ch == 'm') {
        multibarOption(ivx, p);
        s.multibar = true;
        end = OptionsEnd::multibar;
        return OptionStep::ended;
    } else if (ch == 'a') {
        setFlag(all.marknote(ivx, p), field::lnobeam);
    } else if (ch == 'S') {
        stemLengthOption(ivx, p);
    } else if (ch == '.') {
        s.pair = 1;
        end = OptionsEnd::pair;
        return OptionStep::ended;
    } else if (ch == ',') {
        s.pair = 3;
        end = OptionsEnd::pair;
        return OptionStep::ended;
    } else if (ch == 'o') {
        setFlag(all.irestflg(ivx, p), field::lnocentr);
    } else if (ch == 'L') {
        setFlag(all.iornflg(ivx, p), field::lrestbk);
    } else if (ch == 'D' || ch == 'F') {
        setFlag(all.iaccflg(ivx, p), field::ltupdbl);
        if (ch == 'F') setFlag(all.iaccflg(ivx, p), field::ltupdblf);
    } else if (ch == 'A') {
        if (peek() == 'o') {
            takeInLine();
            setFlag(all.iaccflg(ivx, p), field::laccao);
        } else {
            setFlag(all.iaccflg(ivx, p), field::lacca);
        }
    } else {
        noteFault(std::string("Illegal character in note: ") + ch + ", ivx,nn:");
    }
    return OptionStep::more;
}

// The options of note p. The duration and octave digits and the blank that
// ends most notes are read here; the other options out of line.
inline OptionsEnd readOptions(NoteState& s, int ivx, int p, bool isRest) {
    for (;;) {
        const char ch = takeInLine();
        if (ch == ' ') return OptionsEnd::blank;
        if (isDigit(ch)) {
            if (s.digits == 0) {
                comnotes.idurcode = ch - '0';
                s.digits = 1;
            } else if (s.digits == 1) {
                s.ioct = ch - '0';
                s.digits = 2;
            } else {
                noteFault(">2 digits in note sym., ivx,nn:");
            }
            continue;
        }
        OptionsEnd end = OptionsEnd::blank;
        if (readOtherOption(ch, s, ivx, p, isRest, end) == OptionStep::ended) return end;
    }
}

// The duration of a note of a dotted pair: the first takes its dotted
// value (after "."), the second a third or a half of the first.
int pairNoteDuration(const NoteState& s, int ivx, int p) {
    switch (s.pair) {
        case 1:
            return ifnodur(comnotes.idurcode, s.dotq) * 3 / 2;
        case 2:
            return all.lennote(ivx, p - 1) / 3;
        case 3:
            return ifnodur(comnotes.idurcode, s.dotq);
        default:
            return all.lennote(ivx, p - 1) / 2;
    }
}

// A full-bar rest takes the bar's length, and the code of that length.
[[gnu::noinline]] int fullBarRestDuration() {
    comnotes.idurcode = codeOfBar(all.lbarcur);
    return all.lbarcur;
}

// The duration of a note of no pair, dotted when dotq is "d".
[[gnu::always_inline]] inline int singleNoteDuration(int ivx, int p, char dotq) {
    if (flagOn(all.marknote(ivx, p), field::lbarrest)) return fullBarRestDuration();
    // The multibar rest of this bar already holds the bar's length.
    if (comnotes.ibarmrst == all.nbarsblk + 1) return all.lennote(ivx, p);
    int dur = ifnodur(comnotes.idurcode, dotq);
    if (flagOn(all.marknote(ivx, p), field::lddot)) dur = dur * 7 / 6;
    return dur;
}

inline int pairDuration(const NoteState& s, int ivx, int p) {
    if (s.pair != 0) return pairNoteDuration(s, ivx, p);
    return singleNoteDuration(ivx, p, s.dotq);
}

// A user group shift that meets a change of duration starts a new shift
// entry with the same value.
[[gnu::noinline]] void continueOpenGroupShift(int ivx, int p) {
    if (p < 2 || flagOn(all.irestflg(ivx, p), field::lshftbeg)) return;
    if (all.lennote(ivx, p) == all.lennote(ivx, p - 1)) return;
    setFlag(all.irestflg(ivx, p - 1), field::lshftend);
    setFlag(all.irestflg(ivx, p), field::lshftbeg);
    const int k = comudsp.kusrsh(ivx) + 1;
    comudsp.usrsh(ivx, k) = k > 1 ? comudsp.usrsh(ivx, k - 1) : 0.0f;
    comudsp.kusrsh(ivx) = k;
}

inline void continueGroupShift(int ivx, int p) {
    if (comnotes.lgrpshft != 0) continueOpenGroupShift(ivx, p);
}

// Moves a user space waiting before the next note to the bar line after
// the voice's last note. Before the line's first note it stays pending.
void moveSpaceToBarLine(int ivx) {
    const int p = all.nn(ivx);
    if (p < 1 || p >= kNotesPerVoice || !flagOn(all.iornflg(ivx, p + 1), field::lspcbef)) return;
    setFlag(all.irestflg(ivx, p), field::lbarsp);
    const int k = comudsp.kusrsh(ivx) + 1;
    comudsp.usrsh(ivx, k) = comudsp.usrsp(comudsp.nusrsp);
    comudsp.kusrsh(ivx) = k;
    comudsp.nusrsp -= 1;
    clearFlag(all.iornflg(ivx, p + 1), field::lspcbef);
}

// An option of a chord note: accidentals, signs, octave digits, head
// shifts, cautionary mark; outside an xtuplet also dots, hiding and the
// accidental shift added to the automatic one.
bool isChordNoteOption(char ch, bool inXtuplet) {
    switch (ch) {
        case 'f': case 's': case 'n': case '+': case '-': case '<': case '>':
        case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8':
        case 'r': case 'e': case 'i': case 'c':
            return true;
        case 'd': case 'A':
            return !inXtuplet;
        default:
            return false;
    }
}

}  // namespace

int beginNote(bool atTopLevel, std::int32_t ornmask) { return countNote(atTopLevel, ornmask); }

// The rest code typed as a sign and a number. A number that ends in "."
// keeps its value; the point is read again, as the pair option.
void restSign(int ivx, int p, char sign) {
    char after = ' ';
    const float v = cursor::numberAfter(after);
    const int n = nearestInt(v, "a rest's position");
    all.levnote(ivx, p) = kRestShifted + (sign == '-' ? -n : n);
    col() -= line()(col() - 1) == '.' ? 2 : 1;
}

bool sharedNoteOption(char ch, int ivx, int p) {
    if (ch == 'f' || ch == 's' || ch == 'n') {
        accidentalLetter(all.iaccflg(ivx, p), ch);
    } else if (ch == 'i') {
        setFlag(all.iaccflg(ivx, p), field::lacchid);
    } else if (ch == 'c') {
        setFlag(all.irestflg(ivx, p), field::lcaut);
        setFlag(all.iornflg(ivx, p), field::lcautorn);
    } else if (ch == 'u' || ch == 'l') {
        setFlag(all.marknote(ivx, p), field::lstemfix);
        if (ch == 'u') setFlag(all.marknote(ivx, p), field::lstemup);
    } else if (ch == 'r') {
        setFlag(all.iposbm(ivx, p), field::lheadru);
        setFlag(all.irestflg(ivx, p), field::lheadr);
    } else if (ch == 'e') {
        setFlag(all.iposbm(ivx, p), field::lheadlu);
        setFlag(all.irestflg(ivx, p), field::lheadl);
    } else {
        return false;
    }
    return true;
}

int nearestLevel(char letter, int reference) {
    const int l10 = ifnolev(letter, 10);
    return reference + remainderOf7(l10 - reference + 3) - 3;
}

void givePendingSlursLevel(int level) {
    if (comnotes.nslpend == 0) return;
    for (int j = all.nslrec - comnotes.nslpend + 1; j <= all.nslrec; ++j) setField(all.islrec2(j), field::isllev, level);
    comnotes.nslpend = 0;
}

void chkpm4ac(Line& srclineq, int& icolumn, std::int32_t& iaccword, int& isaccsh) {
    isaccsh = 0;
    const char sign = srclineq(icolumn);
    const char next = srclineq(icolumn + 1);
    if (!isOneOf(srclineq(icolumn - 1), "sfnA")) return;
    if (!isDigit(next) && !(next == '.' && isDigit(srclineq(icolumn + 2)))) return;
    const int signCol = icolumn;
    char after = ' ';
    float v = 0.0f;
    icolumn += 1;
    readnum(srclineq, icolumn, after, v);
    float h = 0.0f;
    if (sign == '+' || sign == '-') {
        if (after != '+' && after != '-') {
            icolumn = signCol;
            return;
        }
        setField(iaccword, field::iaccdy32, truncInt((sign == '-' ? -v : v) + 32.5f, "an accidental shift"));
        const char hsign = after;
        float hv = 0.0f;
        icolumn += 1;
        readnum(srclineq, icolumn, after, hv);
        h = hsign == '-' ? -hv : hv;
    } else {
        h = sign == '<' ? -v : v;
    }
    setField(iaccword, field::iaccdx, accShiftCode(h));
    icolumn -= 1;
    isaccsh = 1;
}

namespace {

// The voice's first note in the line starts from the last level of its staff line.
inline void startLevelOfLine(int ivx) {
    if (all.nn(ivx) == 0) comnotes.levcur = comnotes.levlast(all.iv, staffLine());
}

// The level the note takes; slur and tie starts typed before it take it too.
inline void setLevel(int ivx, int p, int level) {
    comnotes.levcur = level;
    all.levnote(ivx, p) = level;
    if (comnotes.nslpend != 0) givePendingSlursLevel(level);
}

// A note's level from its letter, and its octave digit when one was given.
inline void takeLevel(char letter, const NoteState& s, int ivx, int p) {
    setLevel(ivx, p, s.digits == 2 ? ifnolev(letter, s.ioct) : nearestLevel(letter, comnotes.levcur));
}

// A repeated forced beam ends at the voice's time when that time falls on
// one of its periods.
[[gnu::noinline]] void endRepeatedBeamOnPeriod(int ivx) {
    if (!onRepeatPeriod(ivx)) return;
    comfb.tfbend(ivx, comfb.nfbeam(ivx)) = static_cast<float>(all.itimev(ivx));
    comget.fbeamon = false;
}

// Note p ends a bar of the voice; a pickup bar gives way to full bars.
[[gnu::noinline]] void endBar(int ivx, int p) {
    all.nbarsblk += 1;
    all.ipbarend(ivx, all.nbarsblk) = p;
    if (all.lfirstbk != 0 && all.lpickup != 0 && all.nbarsblk == 1) all.lbarcur = all.lbarfull;
}

// What every note read ends with: its duration, a group shift carried on,
// the voice's time, and the end of a repeated forced beam and of the bar.
[[gnu::always_inline]] inline void finishNote(int ivx, int p, int duration) {
    all.lennote(ivx, p) = duration;
    continueGroupShift(ivx, p);
    all.itimev(ivx) += all.lennote(ivx, p);
    if (comget.fbeamon) endRepeatedBeamOnPeriod(ivx);
    if ((all.itimev(ivx) - all.lpickup) % all.lbarcur == 0) endBar(ivx, p);
}

// A plain note, the letter a..g with at most a duration digit and then the
// blank, read on a short path: most notes are plain. False, with nothing
// read, for any other note.
// The note is of voice ivx; `carries` is carriesRepeats(true), and
// `firstOfRun` is false for a note right after a plain note of the voice.
[[gnu::always_inline]] inline bool readPlainNote(char letter, int ivx, bool carries, bool firstOfRun) {
    const int c = col();
    if (c > kLineColumns - 2) return false;
    const char first = line()(c + 1);
    const bool hasDigit = first != ' ';
    if (hasDigit && (!isDigit(first) || line()(c + 2) != ' ')) return false;
    if (firstOfRun) startLevelOfLine(ivx);
    const int p = countVoiceNote(ivx, carries, true, ~std::int32_t{0});
    if (hasDigit) comnotes.idurcode = first - '0';
    col() = hasDigit ? c + 2 : c + 1;
    setLevel(ivx, p, nearestLevel(letter, comnotes.levcur));
    finishNote(ivx, p, singleNoteDuration(ivx, p, 'x'));
    return true;
}

// Any note, rest or dotted pair, with all its options.
[[gnu::noinline]] void readNoteInFull(char letter, PairPart part) {
    const int ivx = commvl.ivx;
    NoteState s;
    if (part == PairPart::none) {
        startLevelOfLine(ivx);
    } else {
        s.pair = part == PairPart::afterDot ? 2 : 4;
        s.digits = 1;
    }
    for (;;) {
        int p = countNote(true, ~std::int32_t{0});
        s.dotq = 'x';
        bool isRest = letter == 'r';
        if (isRest) {
            setFlag(all.irestflg(ivx, p), field::lrest);
            if (peek() == ' ' && p > 1 && flagOn(all.marknote(ivx, p - 1), field::lbarrest))
                setFlag(all.marknote(ivx, p), field::lbarrest);
            all.levnote(ivx, p) = staffLine() == 2 ? kRestSecondLine : kRestFirstLine;
        }
        const OptionsEnd end = readOptions(s, ivx, p, isRest);
        if (end == OptionsEnd::xtuplet) {
            const XtupletEnd last = readXtuplet(letter, p, s.digits == 2, s.ioct, s.dotq);
            if (!last.complete) return;
            p = last.note;
            letter = last.letter;
            isRest = letter == 'r';
            s.digits = 0;
        }
        if (!isRest) takeLevel(letter, s, ivx, p);
        finishNote(ivx, p, pairDuration(s, ivx, p));
        if (s.pair != 1 && s.pair != 3) return;
        letter = takeInLine();
        s.pair += 1;
        s.digits = 1;
    }
}

// The letter a..g of a note that begins right after the closing blank of
// the note read last, taken as the item loop would take it; 0, with nothing
// taken, when no note begins there. A plain note sets nothing the loop
// looks at between two items.
inline char nextNoteLetter() {
    if (col() >= kLineColumns) return 0;
    const char letter = line()(col() + 1);
    if (letter < 'a' || letter > 'g') return 0;
    col() += 1;
    return letter;
}

// The notes of a run after its first, whose letter has just been taken:
// the plain ones, and the first other one in full. A plain note changes
// neither the voice nor what is carried to every note, and none after the
// first is the first of its line.
void readRunAfterFirst(char letter, int ivx, bool carries) {
    do {
        if (!readPlainNote(letter, ivx, carries, false)) {
            readNoteInFull(letter, PairPart::none);
            return;
        }
        letter = nextNoteLetter();
    } while (letter != 0);
}

}  // namespace

void readNoteItem(char letter, PairPart part) {
    if (part == PairPart::none && letter != 'r' && readPlainNote(letter, commvl.ivx, carriesRepeats(true), true)) return;
    readNoteInFull(letter, part);
}

void readNoteRun(char letter) {
    const int ivx = commvl.ivx;
    const bool carries = carriesRepeats(true);
    if (letter == 'r' || !readPlainNote(letter, ivx, carries, true)) {
        readNoteInFull(letter, PairPart::none);
        return;
    }
    const char next = nextNoteLetter();
    if (next != 0) readRunAfterFirst(next, ivx, carries);
}

void readChordNote(int pmain, bool inXtuplet) {
    const int ivx = commvl.ivx;
    const char letter = takeInLine();
    const bool first = inXtuplet ? !flagOn(all.iposbm(ivx, pmain), field::lchord) : comnotes.lmainnt == 1;
    if (inXtuplet) comnotes.lmainnt = 0;
    const int c = comtrill.ncrdnote + 1;
    std::int32_t word = 0;
    setFlag(all.iposbm(ivx, pmain), field::lchord);
    setField(word, field::crdip, pmain);
    setField(word, field::crdivx, ivx);
    comtrill.icrdword(c) = word;
    comtrill.icrdsh(c) = 0;
    comtrill.icrdornw(c) = 0;
    comtrill.ncrdnote = c;
    std::int32_t& cw = comtrill.icrdword(c);
    std::int32_t& sh = comtrill.icrdsh(c);
    int ioct = -1;
    for (;;) {
        const char ch = takeInLine();
        if (!isChordNoteOption(ch, inXtuplet)) break;
        if (ch == 'f' || ch == 's' || ch == 'n') {
            if (!flagOn(cw, field::crdhasac)) {
                setFlag(cw, field::crdhasac);
                setField(cw, field::crdaccode, ch == 'f' ? 1 : ch == 's' ? 2 : 3);
            } else {
                cw |= std::int32_t{1} << 22;
            }
        } else if (ch == '+' || ch == '-' || ch == '<' || ch == '>') {
            std::int32_t scratch = 0;
            int isaccsh = 0;
            chkpm4ac(line(), col(), scratch, isaccsh);
            if (isaccsh != 0) {
                setField(sh, field::crdaccdy, getField(scratch, field::iaccdy32));
                setField(sh, field::crdaccdx, getField(scratch, field::iaccdx));
            } else if (ch == '+') {
                comnotes.levcur += 7;
            } else if (ch == '-') {
                comnotes.levcur -= 7;
            }
        } else if (isDigit(ch)) {
            ioct = ch - '0';
        } else if (ch == 'r') {
            setFlag(cw, field::crdright);
            setFlag(all.irestflg(ivx, pmain), field::lheadr);
        } else if (ch == 'e') {
            setFlag(cw, field::crdleft);
            setFlag(all.irestflg(ivx, pmain), field::lheadl);
        } else if (ch == 'd') {
            if ((peek() == '+' || peek() == '-') && isOneOf(line()(col() + 2), "0123456789.")) {
                setFlag(cw, field::crdhasdot);
                const char sign = takeInLine();
                char after = ' ';
                const int dy = nearestInt(10.0f * cursor::numberAfter(after), "a dot shift");
                storeValue(sh, field::crddotdy, sign == '-' ? -dy : dy);
                storeValue(sh, field::crddotdx, 0);
                if (after == '+' || after == '-') {
                    const char sign2 = after;
                    const int dx = nearestInt(10.0f * cursor::numberAfter(after), "a dot shift");
                    storeValue(sh, field::crddotdx, sign2 == '-' ? -dx : dx);
                }
                col() -= 1;
            }
        } else if (ch == 'i') {
            setFlag(cw, field::crdnoprt);
        } else if (ch == 'A') {
            setFlag(cw, field::crdaccadd);
        } else if (ch == 'c') {
            setFlag(cw, field::crdcaut);
            setFlag(all.iornflg(ivx, pmain), field::lcautorn);
        }
    }
    comnotes.levcur = ioct >= 0 ? ifnolev(letter, ioct) : nearestLevel(letter, comnotes.levcur);
    setField(cw, field::crdlev, comnotes.levcur);
    if (comnotes.nslpend > 0) {
        for (int j = all.nslrec - comnotes.nslpend + 1; j <= all.nslrec; ++j) {
            setField(all.islrec2(j), field::isllev, comnotes.levcur);
            setFlag(all.islrec2(j), field::lslcrd);
            setField(all.islrec1(j), field::islip, getField(all.islrec1(j), field::islip) - 1);
        }
        if (pmain < kNotesPerVoice) clearFlag(all.marknote(ivx, pmain + 1), field::lslurnt);
        setFlag(all.marknote(ivx, pmain), field::lslurnt);
        comnotes.nslpend = 0;
    }
    if (first) {
        comtrill.levcrdmin = std::min(all.levnote(ivx, pmain), comnotes.levcur);
        comtrill.levcrdmax = std::max(all.levnote(ivx, pmain), comnotes.levcur);
    } else {
        comtrill.levcrdmin = std::min(comtrill.levcrdmin, comnotes.levcur);
        comtrill.levcrdmax = std::max(comtrill.levcrdmax, comnotes.levcur);
    }
    comnotes.lmainnt = 0;
}

void readChordNoteItem() { readChordNote(all.nn(commvl.ivx), false); }

void readBarLine() { moveSpaceToBarLine(commvl.ivx); }

void readLineEnd(bool& isinblock) {
    const int ivx = commvl.ivx;
    const int iv = all.iv;
    moveSpaceToBarLine(ivx);
    // Repeated ornaments and the sticky stem length end with the line.
    comget.ornrept = false;
    comget.stemrept = false;
    const char c2 = takeInLine();
    if (ivx > all.nstaves) {
        comnotes.l2ndvox(iv) = 1;
        comnotes.levlast(iv, 2) = comnotes.levcur;
    } else {
        if (comnotes.l2ndvox(iv) == 0) comnotes.levlast(iv, 2) = comnotes.levlast(iv, 1);
        comnotes.l2ndvox(iv) = 0;
        comnotes.levlast(iv, 1) = comnotes.levcur;
    }
    all.iccol = kLineColumns;
    if (c2 == ' ' && iv == all.nstaves) {
        isinblock = false;
        return;
    }
    if (all.lfirstbk != 0 && all.lpickup != 0) all.lbarcur = all.lpickup;
    all.nbarsblk = 0;
    if (c2 == ' ') {
        all.iv = iv + 1;
        commvl.ivx = all.iv;
        return;
    }
    int second = 0;
    for (int k = 1; k <= all.nstaves; ++k) {
        if (commvl.nvmx(k) == 2) ++second;
    }
    const int nvx = all.nstaves + 1 + second;
    commvl.ivx = nvx;
    commvl.nvmx(iv) = 2;
    commvl.ivmx(iv, 2) = nvx;
    all.itimev(nvx) = 0;
    clearNoteWords(nvx);
    all.nn(nvx) = 0;
    comfb.nfbeam(nvx) = 0;
    comudsp.kusrsh(nvx) = 0;
    comcc.ndotsh(nvx) = 0;
    const int first = commvl.ivmx(iv, 1);
    for (int ip = 1; ip <= all.nn(first); ++ip) {
        if (flagOn(all.irestflg(first, ip), field::lrest) && all.levnote(first, ip) == kRestFirstLine)
            all.levnote(first, ip) = kRestBesideSecond;
    }
}

}  // namespace zvk
