// Xtuplets in the first pass: the number and its options, the further notes
// and the symbols allowed between them.
#include "pass1/scan_xtuplets.hpp"

#include <cctype>

#include "common/capacities.hpp"
#include "common/format.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/pass2_state.hpp"
#include "driver/line_buffer.hpp"
#include "driver/number_readers.hpp"
#include "pass1/dynamics_check.hpp"
#include "pass1/scan_arpeggio.hpp"
#include "pass1/scan_figures.hpp"
#include "pass1/scan_grace.hpp"
#include "pass1/scan_list_limits.hpp"
#include "pass1/scan_literal.hpp"
#include "pass1/scan_notes.hpp"
#include "pass1/scan_ornaments.hpp"
#include "pass1/scan_support.hpp"
#include "pass1/scan_user_shift.hpp"
#include "driver/note_fields.hpp"

namespace zvk {

namespace {

constexpr int kDoubledBit = field::ltupdbl.shift;  // the note counts double
constexpr int kDottedBit = field::ltupdot.shift;   // the note counts 3/2, the next 1/2

constexpr float kMaxNumberShift = 15.1f;   // first shift of the printed number, levels
constexpr float kMaxNumberHShift = 1.51f;  // second shift, note-head widths
constexpr int kMaxSlope = 15;              // slope change of the group's beam
constexpr float kMaxAltNumber = 15.1f;     // number printed in place of the count
constexpr int kMaxNumberShifts = 2;

// The state of one group while it is read.
struct Group {
    int ntup = 0;     // its number of notes
    int doubled = 0;  // notes that count double so far
    int j = 1;        // position of the note being read
};

void setBit(int ivx, int n, int bit) { c1ommvl.itupflg1(ivx, n) |= 1 << bit; }

// The number options after "n".
void numberOptions() {
    int shifts = 0;
    for (;;) {
        const char ch = nextInLine();
        if (ch == 'f') {
            // number and bracket on the other side
        } else if (ch == '+' || ch == '-') {
            if (++shifts > kMaxNumberShifts) scanError(scanCol(), "Only 2 shifts are allowed after \"n\" in xtup!");
            if (!isOneOf(nextInLine(), "0123456789.")) scanError(scanCol(), "This character should be a digit or \".\"!");
            char after = ' ';
            const float v = scanNumber(after);
            if (v > (shifts == 1 ? kMaxNumberShift : kMaxNumberHShift))
                scanError(scanCol(), "Shift number after \"n\" in xtup is out of range!");
            --scanCol();
        } else if (ch == 's') {
            if (!isOneOf(nextInLine(), "+-"))
                scanError(scanCol(), "For slope adjustment, this character must be \"+\" or \"-\"!");
            if (!isOneOf(nextInLine(), "123456789")) scanError(scanCol(), "This character should be a digit!");
            char after = ' ';
            const float v = scanNumber(after);
            if (nearestInt(v, "an xtuplet slope") > kMaxSlope) scanError(scanCol(), "Slope adjustment cannot exceed 15!");
            // The slope ends the options: the second pass reads on from here.
            if (after != ' ') scanError(scanCol(), "Illegal character after \"n\" in xtup!");
            return;
        } else if (isOneOf(ch, "123456789")) {
            char after = ' ';
            const float v = scanNumber(after);
            if (v > kMaxAltNumber) scanError(scanCol() - 1, "Alternate xtup number after \"n\" must be <16!");
            --scanCol();
        } else if (ch == ' ') {
            return;
        } else {
            scanError(scanCol(), "Illegal character after \"n\" in xtup!");
        }
    }
}

// The number after "x" and its options, on the group's first note n.
void groupOptions(Group& g, int n) {
    const int ivx = c1ommvl.ivx1;
    g.doubled = (c1ommvl.itupflg1(ivx, n) >> kDoubledBit) & 1;
    if (!isOneOf(nextInLine(), "123456789"))
        scanError(scanCol(), "First char after \"x\" in xtuplet must be \"1\"-\"9\"!");
    char after = ' ';
    const float number = scanNumber(after);
    if (number > static_cast<float>(kMaxXtupletNotes))
        scanError(scanCol(), "Xtuplet cannot have more than 99 notes!");
    const int numberEnd = scanCol() - 1;
    char ch = after;
    if (!isOneOf(ch, " DFnd")) scanError(scanCol(), "Only legal characters here are \" \",\"D\",\"F\",\"n\"!");
    if (ch == 'D' || ch == 'F' || ch == 'd') {
        if (ch == 'd') {
            setBit(ivx, n, kDottedBit);
        } else {
            setBit(ivx, n, kDoubledBit);
            g.doubled = 1;
        }
        ch = nextInLine();
        // The second pass takes one letter here: anything else would be
        // read there as the next item.
        if (ch != 'n' && ch != ' ') scanError(scanCol(), "Only legal characters here are \" \",\"D\",\"F\",\"n\"!");
    }
    if (ch == 'n') numberOptions();
    g.ntup = nearestInt(number, "an xtuplet number");
    // The first note must leave room for another.
    if (1 + g.doubled >= g.ntup) scanError(numberEnd, "An xtuplet must have room for at least 2 notes!");
}

// An ornament between the notes of a group, its "o" just read.
void ornament() {
    const int ocol = scanCol();
    const char letter = nextInLine();
    if (letter == 'f' || letter == 'g') scanError(scanCol(), "Fermata or segno not allowed in xtuplet!");
    if (!isOneOf(letter, "(stmx+Tup._)e:>^bc")) scanError(scanCol(), "Illegal ornament!");
    if (letter == ':') {
        if (nextInLine() != ' ') scanError(scanCol(), "\":\" must be followed by blank in \"o: \"!");
        if (!comkeys.ornrept1) scanError(scanCol() - 1, "Turned off repeated ornaments before they were on!");
        comkeys.ornrept1 = false;
        return;
    }
    if (letter == 'T') {
        // The second pass files a trill, and a shift when a sign follows the
        // optional "t" and length.
        countTrill(ocol);
        noteTrillTyped();
        int c = scanCol() + 1;
        if (scanLine()(c) == 't') ++c;
        while (isDigitChar(scanLine()(c)) || scanLine()(c) == '.') ++c;
        if (scanLine()(c) == '+' || scanLine()(c) == '-') countOrnamentShift(ocol);
        while (peekInLine() != ' ') nextInLine();
        return;
    }
    char ch = nextInLine();
    if (letter == 'e') {
        if (!isOneOf(ch, "sfn?")) scanError(scanCol(), "Illegal character after \"e\" in edit. accid. symbol!");
        ch = nextInLine();
        if (ch == '?') ch = nextInLine();
    }
    checkOrnamentEnd(letter, ch, ocol);
}

// The two curve digits after a slur's mid-height and its ":".
void curveDigits() {
    for (int i = 0; i < 2; ++i) {
        const float d = static_cast<float>(nextInLine() - '0');
        if (d - 3.5f > 3.6f || 3.5f - d > 3.6f) scanError(scanCol(), "Slur curve parameter must be in range (0,7)!");
    }
}

float magnitude(float v) { return v < 0.0f ? -v : v; }

// A slur or tie between the notes of a group, its symbol letter just read.
void slur(char symbol) {
    countSlur(scanCol(), symbol);
    const bool tie = symbol == 't';
    int numbers = 0;
    for (int pos = 1;; ++pos) {
        const char ch = nextInLine();
        if (ch == ' ') return;
        if (isOneOf(ch, "udlbfnht")) {
            if (ch == 't' && tie) scanError(scanCol(), "Cannot use \"t\" as an option on a tie!");
        } else if (ch == '+' || ch == '-') {
            ++numbers;
            nextInLine();
            char after = ' ';
            const float v = scanNumber(after);
            if (numbers == 1) {
                if (nearestInt(v, "a slur height") > 30)
                    scanError(scanCol() - 1, "Magnitude of slur height adjustment cannot exceed 30!");
            } else if (numbers == 2) {
                if (magnitude(v) > 6.3f) scanError(scanCol() - 1, "Slur horiz shift must be in the range (-6.3,6.3)!");
            } else {
                if (magnitude(v) > 31.0f) scanError(scanCol() - 1, "Slur midheight must be in the range (-31,31)!");
                if (after == ':') {
                    curveDigits();
                    continue;
                }
            }
            --scanCol();
        } else if (ch == 's') {
            if (comslur.fontslur) scanError(scanCol(), "May not use linebreak slur options with font-based slurs!");
            if (!isOneOf(nextInLine(), "+-")) scanError(scanCol(), "This character must be \"+\" or \"-\"!");
            nextInLine();
            char after = ' ';
            const float v = scanNumber(after);
            if (nearestInt(v, "a slur height") > 30)
                scanError(scanCol() - 1, "Magnitude of slur height adjustment cannot exceed 30!");
            if (after == '+' || after == '-') {
                nextInLine();
                const float h = scanNumber(after);
                if (magnitude(h) > 6.3f) scanError(scanCol() - 1, "Slur horiz shift must be in range (-6.3,6.3)!");
            }
            --scanCol();
        } else if (ch == 'H' && pos > 1) {
            if (peekInLine() == 'H') nextInLine();
        } else if (ch == 'p') {
            if (comslur.fontslur) scanError(scanCol(), "Must use postscript slurs (\"Ap\") to use this option!");
            if (!isOneOf(nextInLine(), "+-")) scanError(scanCol(), "Expected \"+\" or \"-\" here!");
            if (!isOneOf(nextInLine(), "st")) scanError(scanCol(), "Expected \"s\" or \"t\" here!");
        } else if (isDigitChar(ch) || std::isupper(static_cast<unsigned char>(ch))) {
            if (pos > 1) scanError(scanCol(), "Slur ID must be 2nd character in slur symbol!");
            if (tie && comslur.fontslur) scanError(scanCol(), "Slur ID not allowed on non-postscript tie!");
        } else {
            scanError(scanCol(), "Illegal character in slur symbol!");
        }
    }
}

// A figure between the notes of a group, its first character just read.
void figure(char first, const Group& g, int& lfigon1) {
    if (g.j > 2) scanError(scanCol(), "Figure in xtup only allowed on 1st note!");
    if (first == 'x') scanError(scanCol(), "No floating figures in xtuplets!");
    checkFigureVoice(scanCol());
    countFigure(scanCol());
    if (compage.figspace && c1ommvl.ivx1 == 1) lfigon1 = 1;
    for (;;) {
        const char ch = nextInLine();
        if (ch == ' ') return;
        if (ch == '+') {
            if (!isOneOf(nextInLine(), "123456789")) scanError(scanCol(), "Integer for vertical offset expected here!");
            char after = ' ';
            scanNumber(after);
            if (after != ' ') scanError(scanCol(), "Vertical offset must terminate figure!");
            return;
        }
        if (!isOneOf(ch, "0123456789#-n_.:")) scanError(scanCol(), "Illegal character in figure in xtuplet!");
    }
}

// Where the group began, for the report of an input that ends inside it.
struct GroupStart {
    Line lineq;
    int icol = 0;
    int nline = 0;
};

// The next character between the notes of a group.
char nextChar(const GroupStart& start) {
    char ch = ' ';
    if (!g1etchar(scanLine(), scanCol(), ch)) {
        c1omget.nlineinp = start.nline;
        scanErrorOn(start.lineq, start.icol, "The input ended inside this xtuplet!");
    }
    return ch;
}

// Reads the symbols before the group's next note and returns its letter.
char symbolsBeforeNote(const Group& g, const GroupStart& start, int& lfigon1) {
    for (;;) {
        const char ch = nextChar(start);
        const int icol = scanCol();
        if (ch == ' ') {
            continue;
        } else if (ch == 'o') {
            ornament();
        } else if (isOneOf(ch, "st(){}")) {
            slur(ch);
        } else if (isDigitChar(ch) || isOneOf(ch, "#-nx_")) {
            figure(ch, g, lfigon1);
        } else if (ch == 'G') {
            scanGrace();
        } else if (ch == '\\') {
            scanLiteral(true);
        } else if (ch == 'M') {
            scanError(icol, "Macros not yet allowed in xtuplets!");
        } else if (ch == 'X') {
            scanUserShift();
        } else if (ch == 'z') {
            scanChordNote(true);
        } else if (ch == 'D') {
            checkdyn(scanLine(), scanCol(), scanBar());
        } else if (ch == '%') {
            if (icol != 1) scanError(icol, "Comment must have \"%\" in column 1!");
            scanCol() = kLineColumns;
        } else if (ch == '?') {
            scanArpeggio();
        } else if (ch == ']' && peekInLine() == '[' && scanLine()(icol + 2) == ' ') {
            scanCol() += 2;  // the beam is broken and restarted here
        } else if (isOneOf(ch, "abcdefgr")) {
            return ch;
        } else {
            scanError(icol, "In xtup, this character is not allowed!");
        }
    }
}

// The options of further note q of the group, until the blank that ends
// it. Returns the column of its last "D" or "F", 0 when it has none.
int noteOptions(Group& g, int q, bool rest) {
    const int ivx = c1ommvl.ivx1;
    int doubledCol = 0;
    for (;;) {
        const char ch = nextInLine();
        if (isOneOf(ch, "2345678ulc")) {
            // octave, stem direction, cautionary accidental
        } else if (ch == 'b') {
            // A blank rest: the second pass takes the "b" only right after the "r".
            if (!rest) scanError(scanCol(), "You entered \"b\"; I expected \"rb\"!");
            if (charBefore() != 'r') scanError(scanCol(), "Illegal option on xtuplet note!");
        } else if (isOneOf(ch, "fsn")) {
            if (peekInLine() == 'i') nextInLine();
        } else if (ch == '+' || ch == '-') {
            if (rest) {
                if (isDigitChar(peekInLine())) restShiftOption();
            } else {
                verticalShiftOption();  // else an octave shift
            }
        } else if (ch == '<' || ch == '>') {
            horizontalShiftOption(ch);
        } else if (ch == 'D' || ch == 'F') {
            setBit(ivx, q, kDoubledBit);
            ++g.doubled;
            doubledCol = scanCol();
        } else if (ch == 'd') {
            setBit(ivx, q, kDottedBit);
        } else if (ch == ' ') {
            return doubledCol;
        } else {
            scanError(scanCol(), "Illegal option on xtuplet note!");
        }
    }
}

}  // namespace

int scanXtuplet(int n, bool firstIsRest, int& lfigon1) {
    const int ivx = c1ommvl.ivx1;
    const GroupStart start{scanLine(), scanCol(), c1omget.nlineinp};
    countXtupletBeam(scanCol());
    Group g;
    groupOptions(g, n);
    a1ll.isrest1(ivx, n) = firstIsRest;
    int q = n;
    for (g.j = 2;; ++g.j) {
        a1ll.ndur1(ivx, q) = 0;
        if (q + 1 > kNotesPerVoice) scanError(scanCol(), ">200 notes in line of music. Use smaller blocks!");
        q = ++a1ll.nnotes1(ivx);
        c1ommvl.itupflg1(ivx, q) = 0;
        const char letter = symbolsBeforeNote(g, start, lfigon1);
        const int letterCol = scanCol();
        countMainNote(letterCol);
        const bool rest = letter == 'r';
        a1ll.isrest1(ivx, q) = rest;
        const int doubledCol = noteOptions(g, q, rest);
        const int units = g.j + g.doubled;
        if (units < g.ntup) continue;
        if (units > g.ntup) scanError(doubledCol, "Doubled notes make this xtuplet longer than its number!");
        if (rest) scanError(letterCol, "Sorry, ZVK cannot end an xtuplet with a rest!");
        return q;
    }
}

}  // namespace zvk
