// Notes, rests, dotted pairs, multibar rests and chord notes in the first pass.
#include "pass1/scan_notes.hpp"

#include <cmath>

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/pass1_state.hpp"
#include "driver/number_readers.hpp"
#include "driver/meter_fields.hpp"
#include "pass1/scan_chord_shifts.hpp"
#include "pass1/note_count.hpp"
#include "pass1/scan_list_limits.hpp"
#include "pass1/scan_support.hpp"
#include "pass1/scan_xtuplets.hpp"
#include "pass1/scanner.hpp"

namespace zvk {

namespace {

constexpr int kDoubledInTupletBit = 18;
constexpr int kLowestLevel = 0;    // lowest pitch level the second pass stores
constexpr int kHighestLevel = 127; // highest  // the note counts double in its xtuplet

// What one note (and the second note of its pair) has shown so far.
struct NoteScan {
    char letter = ' ';
    char dotq = ' ';        // "d" after a dot option
    int digits = 0;         // 0 none yet, 1 duration given, 2 octave given
    int pair = 0;           // 1/2 first/second of a "." pair, 3/4 of a "," pair
    bool octshift = false;  // an octave "+" or "-" was given
    int octave = -1;        // the octave digit (-1: none given)
    int octcol = 0;         // its column
    int octsigns = 0;       // octave "+" less octave "-"
    bool fullbar = false;   // a full-bar rest
    bool multibar = false;  // a multibar rest "rm"
};

bool isRest(const NoteScan& s) { return s.letter == 'r'; }

// The warnings and the options a note seldom has are kept out of line
// (gnu::noinline), so that a plain note's path through the scanner stays
// short.
[[gnu::noinline]] void octaveWarning() {
    consoleWrite("\n");
    consoleLine("*********WARNING*********");
    scanWarning(scanCol(), "Before version 1.2, +/- was ignored if octave was!");
    consoleLine("explicitly specified.  May need to edit old editions");
}

void digitOption(NoteScan& s, char ch) {
    if (s.digits == 0) {
        c1omnotes.idurcode1 = ch - '0';
        s.digits = 1;
    } else if (s.digits == 1) {
        if (isRest(s)) scanError(scanCol(), "Only one digit allowed after rest symbol \"r\"!");
        s.digits = 2;
        s.octave = ch - '0';
        s.octcol = scanCol();
        if (s.octshift) octaveWarning();
    } else {
        scanError(scanCol(), ">2 digits in note symbol!");
    }
}

// A dot shift number after its sign (just read): an optional "-" and a
// number.
void dotShiftNumber() {
    if (nextInLine() == '-') nextInLine();
    char after = ' ';
    scanNumber(after);
}

[[gnu::noinline]] void dotOption(NoteScan& s) {
    const int dcol = scanCol();
    s.dotq = 'd';
    if (peekInLine() == 'd') {
        nextInLine();
        c1omnotes.lddot1 = 1;
    }
    const char sign = peekInLine();
    if ((sign != '+' && sign != '-') || !isOneOf(scanLine()(scanCol() + 2), "0123456789-.")) return;
    // The second pass keeps the shift only when a digit or "." follows the sign.
    if (scanLine()(scanCol() + 2) != '-') countDotShift(dcol);
    nextInLine();
    dotShiftNumber();
    const char after = scanLine()(scanCol());
    if (after == '+' || after == '-') {
        if (!isOneOf(peekInLine(), "0123456789-.")) {
            nextInLine();
            scanError(scanCol(), "Expected number after 2nd +/- (shift dot)!");
        }
        dotShiftNumber();
    }
    --scanCol();
}

}  // namespace

void horizontalShiftOption(char sign) {
    if (!isOneOf(charBefore(), "fsnA"))
        scanError(scanCol() - 1, "Expected \"f\", \"s\", \"n\" or \"A\" before \"<\" or \">\"!");
    if (!isOneOf(nextInLine(), "123456789.0")) scanError(scanCol(), "Expected number after </> (accidental shift)!");
    char after = ' ';
    float h = scanNumber(after);
    if (sign == '<') h = -h;
    if (h < -5.35f || h > 1.0f) scanError(scanCol() - 1, "Horizontal accidental shift must be >-5.35 and <1.0!");
    --scanCol();
}

bool verticalShiftOption() {
    const int signCol = scanCol();
    if (isOneOf(charBefore(), "fsnA") && isDigitChar(peekInLine())) {
        nextInLine();
        char after = ' ';
        const float v = scanNumber(after);
        if (after == '+' || after == '-') {
            if (v > 30.5f) scanError(scanCol() - 1, "Vertical accidental shift must be less than 31!");
            const char hsign = after;
            if (!isOneOf(nextInLine(), "1234567890.")) scanError(scanCol(), "Expected 2nd number of accidental shift)!");
            float h = scanNumber(after);
            if (hsign == '-') h = -h;
            if (h < -5.35f || h > 1.0f) scanError(scanCol() - 1, "Horiz. accidental shift must be >-5.35 and <1.0!");
            --scanCol();
            return true;
        }
        scanCol() = signCol;  // no second number: the sign shifts the octave
    }
    return false;
}

void restShiftOption() {
    nextInLine();
    char after = ' ';
    scanNumber(after);
    --scanCol();
}

namespace {

[[gnu::noinline]] void signOption(NoteScan& s) {
    if (isRest(s)) {
        restShiftOption();
        return;
    }
    if (verticalShiftOption()) return;
    s.octshift = true;
    s.octsigns += scanLine()(scanCol()) == '+' ? 1 : -1;
    if (s.digits == 2) octaveWarning();
}

[[gnu::noinline]] void stemOption() {
    const char ch = nextInLine();
    if (!isOneOf(ch, ".0123456789:")) scanError(scanCol(), "There must be a number or colon here!");
    if (ch == ':') {
        if (!comkeys.stemrept1) scanError(scanCol(), "Turned off sticky stemshrinks without turning on!");
        comkeys.stemrept1 = false;
        return;
    }
    char after = ' ';
    const float v = scanNumber(after);
    if (v < 0.5f || v > 4.0f) scanError(scanCol() - 1, "Stemlength shortening must be from .5 to 4!");
    if (after == ':') {
        if (comkeys.stemrept1) scanError(scanCol(), "Turned on sticky stemshrinks when already on!");
        comkeys.stemrept1 = true;
        return;
    }
    --scanCol();
}

// "rm" and its number of bars; the rest takes the bar.
[[gnu::noinline]] void multibarOption(NoteScan& s, int n) {
    const int ivx = c1ommvl.ivx1;
    if (a1ll.itimeblk(ivx) % a1ll.lenbar != 0) scanError(scanCol() - 1, "Multibar rest must start at beginning of bar!");
    if (ivx == 1 && c1omnotes.ibarmrst1 > 0) scanError(scanCol() - 1, "Multibar rest only OK at one time per block!");
    const bool earlier = c1omnotes.ibarmrst1 > 0;
    const int earlierBar = c1omnotes.ibarmrst1;
    const int earlierBars = c1omnotes.nbarmbr1;
    a1ll.ndur1(ivx, n) = a1ll.lenbar;
    c1omnotes.ibarmrst1 = a1ll.nbarblk + 1;
    c1omnotes.nbarmbr1 = 0;
    if (!isOneOf(nextInLine(), "123456789")) scanError(scanCol(), "Expected an integer after \"rm\"!");
    char after = ' ';
    c1omnotes.nbarmbr1 = nearestInt(scanNumber(after), "the bars of a multibar rest");
    // Every line of music of the block gives the same rest in the same bar.
    if (ivx != 1 && (!earlier || earlierBar != c1omnotes.ibarmrst1 || earlierBars != c1omnotes.nbarmbr1))
        scanError(scanCol(), "Must enter same multi-bar rest in every voice!");
    if (a1ll.nv1 > 1) {
        if (a1ll.iv1 == 1) comkeys.nbarmbrs1 = c1omnotes.nbarmbr1;
        if (a1ll.iv1 == a1ll.nv1) comkeys.nbarmbrs1 = 0;
    }
    if (after != ' ') scanError(scanCol(), "Illegal character after \"rm\"!");
    s.multibar = true;
}

// One option of note n other than a digit (just read as ch); true when it
// ends the note. (Out of line: a plain note has none.)
[[gnu::noinline]] bool otherOption(NoteScan& s, int& n, int& lfigon1, char ch) {
    if (ch == 'd') {
        dotOption(s);
    } else if (ch == '<' || ch == '>') {
        horizontalShiftOption(ch);
    } else if (ch == '+' || ch == '-') {
        signOption(s);
    } else if (isOneOf(ch, "ulaerc")) {
        // stem direction, no automatic beam, head shift, cautionary accidental
    } else if (ch == 'S') {
        stemOption();
    } else if (isOneOf(ch, "fsn")) {
        if (peekInLine() == 'i') nextInLine();
    } else if (ch == 'p') {
        if (!isRest(s)) scanError(scanCol(), "The option \"p\" only works with \"r\" (rest)!");
        s.fullbar = true;
    } else if (ch == 'b') {
        if (!isRest(s)) scanError(scanCol(), "You entered \"b\"; I expected \"rb\"!");
    } else if (ch == 'x') {
        if (s.pair != 0) scanError(scanCol(), "An xtuplet cannot start on the second note of a dotted pair!");
        n = scanXtuplet(n, isRest(s), lfigon1);
        return true;
    } else if (ch == 'm') {
        multibarOption(s, n);
        return true;
    } else if (ch == '.') {
        s.pair = 1;
        return true;
    } else if (ch == ',') {
        s.pair = 3;
        return true;
    } else if (ch == 'o' || ch == 'L') {
        if (!isRest(s)) scanError(scanCol(), "\"o\",\"L\" options only legal for rest, not note!");
    } else if (ch == 'D' || ch == 'F') {
        c1ommvl.itupflg1(c1ommvl.ivx1, n) |= 1 << kDoubledInTupletBit;
    } else if (ch == 'A') {
        const char next = nextInLine();
        if (!isOneOf(next, "o+-<>"))
            scanError(scanCol(), "\"o\",+\",\"-\",\"<\",\">\" are the only legal options here!");
        if (next != 'o') --scanCol();
    } else {
        scanErrorWithCode(scanCol(), "Illegal character!", ch);
    }
    return false;
}

// Reads the options of note n until the note ends; how it ended is left
// in the state (pair begun, multibar rest).
void readOptions(NoteScan& s, int& n, int& lfigon1) {
    for (;;) {
        const char ch = nextInLine();
        if (ch == ' ') {
            return;  // the blank that ends the note, tested first as the commonest
        } else if (isDigitChar(ch)) {
            digitOption(s, ch);
        } else if (otherOption(s, n, lfigon1, ch)) {
            return;
        }
    }
}

// The code of the longest plain note value that fits in a bar of the
// given length; -1 for a bar of 256 64ths or more.
[[gnu::noinline]] int codeForBar(int lenbar) {
    static constexpr int kCodes[8] = {6, 3, 1, 8, 4, 2, 0, 9};
    const float lnv = static_cast<float>(std::log(static_cast<double>(static_cast<float>(lenbar) + 0.1f)));
    const int k = truncInt(lnv / 0.69315f, "the length of a bar");
    return k >= 0 && k <= 7 ? kCodes[k] : -1;
}

// The duration of a note of a pair, of a multibar rest or of a full-bar
// rest (noteDuration's rarer cases, out of line).
[[gnu::noinline]] int specialDuration(NoteScan& s, int n) {
    const int ivx = c1ommvl.ivx1;
    switch (s.pair) {
        case 1:
            return i1fnodur(c1omnotes.idurcode1, s.dotq) * 3 / 2;
        case 2:
            return a1ll.ndur1(ivx, n - 1) / 3;
        case 3:
            return i1fnodur(c1omnotes.idurcode1, s.dotq);
        case 4:
            return a1ll.ndur1(ivx, n - 1) / 2;
        default:
            break;
    }
    if (s.multibar) return a1ll.lenbar;
    if (s.fullbar) {
        c1omnotes.idurcode1 = codeForBar(a1ll.lenbar);
        return a1ll.lenbar;
    }
    return plainNoteDuration(s.dotq);
}

int noteDuration(NoteScan& s, int n) {
    if (s.pair != 0 || s.multibar || s.fullbar) return specialDuration(s, n);
    return plainNoteDuration(s.dotq);
}

// A note with an octave digit (in column octcol) has the level
// 7 x octave + step + 1, moved by 7 for each octave sign; the second pass
// keeps levels of 0 to 127.
void checkPitchLevel(char letter, int octave, int octsigns, int octcol) {
    if (octave < 0) return;
    const int step = (letter - 'c' + 7) % 7;
    const int level = 7 * octave + step + 1 + 7 * octsigns;
    if (level < kLowestLevel || level > kHighestLevel)
        scanError(octcol, "This note lies outside the pitch levels 0 to 127!");
}

}  // namespace

void scanNote(char letter, int pairState, int& lfigon1) {
    NoteScan s;
    s.letter = letter;
    if (pairState == 0) {
        c1omnotes.clefpend1 = false;
    } else {
        s.pair = pairState;
        s.digits = 1;
    }
    for (;;) {
        const int ivx = c1ommvl.ivx1;
        const int letterCol = scanCol();
        int n = startNoteCount(ivx, letterCol);
        s.dotq = ' ';
        s.fullbar = false;
        s.multibar = false;
        if (isRest(s) && peekInLine() == ' ' && n > 1 && a1ll.isrest1(ivx, n - 1) &&
            a1ll.ndur1(ivx, n - 1) == a1ll.lenbar)
            s.fullbar = true;
        s.octave = -1;
        s.octsigns = 0;
        readOptions(s, n, lfigon1);
        if (!isRest(s)) checkPitchLevel(s.letter, s.octave, s.octsigns, s.octcol);
        if (!s.multibar) checkNotInMultibarBar(letterCol);
        finishNoteCount(ivx, n, noteDuration(s, n), isRest(s));
        if (s.pair != 1 && s.pair != 3) return;
        const char next = nextInLine();
        if (!isOneOf(next, "abcedfgr")) scanError(scanCol(), "Expected note name or \"r\" here!");
        s.letter = next;
        ++s.pair;
        s.digits = 1;
    }
}

int scanPairMark(char mark) {
    const int ivx = c1ommvl.ivx1;
    const int n = a1ll.nnotes1(ivx);
    if (n == 0) scanError(scanCol(), "A \".\" or \",\" must follow a note of its line of music!");
    if (mark == ',') return 4;
    const int before = a1ll.ndur1(ivx, n);
    a1ll.ndur1(ivx, n) = before * 3 / 2;
    a1ll.itimeblk(ivx) += a1ll.ndur1(ivx, n) - before;
    return 2;
}

namespace {

// A "+" or "-" in a chord note, just read: an octave shift, or a shift of
// the dot or accidental by one or two numbers.
void chordSign() {
    const int signCol = scanCol();
    if (!isOneOf(peekInLine(), "1234567890.")) return;
    const char before = charBefore();
    if (nextInLine() == '.' && !isDigitChar(peekInLine())) {
        nextInLine();
        scanError(scanCol() - 1, "\".\" here must be followed by a digit!");
    }
    if (!isOneOf(before, "sfndA")) scanError(signCol, "Number after +/- must follow \"d,s,f,n,A\"!");
    char after = ' ';
    const float first = scanLine()(signCol) == '-' ? -scanNumber(after) : scanNumber(after);
    if (before == 'd' || after == '+' || after == '-') checkChordShift(before, false, first, scanCol() - 1);
    if (after == '+' || after == '-') {
        const char hsign = after;
        const char ch = nextInLine();
        if (ch == '.' && !isDigitChar(peekInLine())) {
            nextInLine();
            scanError(scanCol() - 1, "\".\" here must be followed by a digit!");
        }
        if (!isOneOf(ch, "1234567890.")) scanError(scanCol() - 1, "Expected a number here!");
        const float second = scanNumber(after);
        checkChordShift(before, true, hsign == '-' ? -second : second, scanCol() - 1);
    }
    --scanCol();
}

}  // namespace

void scanChordNote(bool inXtuplet) {
    countChordNote(scanCol());
    const char letter = nextInLine();
    if (letter < 'a' || letter > 'g') scanError(scanCol(), "Expected chord note name here!");
    int octave = -1;
    int octcol = 0;
    int octsigns = 0;
    for (;;) {
        const char ch = nextInLine();
        if (ch == ' ') {
            // the blank that ends the chord note, tested first as the commonest
            checkPitchLevel(letter, octave, octsigns, octcol);
            return;
        }
        if (isOneOf(ch, "12345678")) {
            octave = ch - '0';
            octcol = scanCol();
        } else if ((ch == '+' || ch == '-') && !isOneOf(peekInLine(), "1234567890.")) {
            octsigns += ch == '+' ? 1 : -1;
        }
        if (inXtuplet && (ch == 'd' || ch == 'A')) {
            scanError(scanCol(), "Illegal character in chord note!");
        } else if (isOneOf(ch, "dre12345678c")) {
            // dot, head shift, octave, cautionary accidental
        } else if (isOneOf(ch, "fsn")) {
            if (peekInLine() == 'i') nextInLine();
        } else if (ch == 'A') {
            if (!isOneOf(charBefore(), "fsn")) scanError(scanCol() - 1, "Must have \"f,s,n\" before \"A\" in chord note!");
        } else if (ch == '<' || ch == '>') {
            if (!isOneOf(charBefore(), "fsnA")) scanError(scanCol() - 1, "Must have \"f,s,n,A\" before \"<\" or \">\"!");
            if (!isOneOf(nextInLine(), "1234567890."))
                scanError(scanCol() - 1, "Expected a number to start here for accidental shift!");
            char after = ' ';
            const float h = scanNumber(after);
            checkChordShift('A', true, ch == '<' ? -h : h, scanCol() - 1);
            --scanCol();
        } else if (ch == '+' || ch == '-') {
            chordSign();
        } else {
            scanError(scanCol(), "Illegal character in chord note!");
        }
    }
}

}  // namespace zvk
