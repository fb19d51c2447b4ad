// Slurs and ties in the first pass: identifiers, shape options and their
// numbers, for font-based and PostScript slurs.
#include "pass1/scan_slurs.hpp"

#include "common/format.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/pass2_state.hpp"
#include "driver/number_readers.hpp"
#include "pass1/scan_anchor.hpp"
#include "pass1/scan_list_limits.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

namespace {

constexpr int kMaxSlurHeight = 30;        // levels
constexpr float kMaxSlurShift = 6.3f;     // note-head widths
constexpr float kMaxSlurMidHeight = 31.0f;
// A digit d passes when it lies within 3.6 of 3.5. For 0 and 7 the distance is 3.5, while 8 gives
// 4.5 and a blank, code -16, gives 19.5.
constexpr float kCurveCentre = 3.5f;      // curve digits 0 to 7
constexpr float kCurveReach = 3.6f;

// The number after the sign in hand, without its sign; the column is left
// on the character after it, returned in `after`.
float unsignedNumber(char& after) {
    // Steps off the sign first, so the callers compare a bare magnitude with one upper limit that
    // serves both signs.
    nextInLine();
    float value = 0.0f;
    readnum(a1ll.srclineq, scanCol(), after, value);
    return value;
}

void checkHeight(float value) {
    // The height is rounded before the test, so 30.4 counts as 30 and passes while 31 fails. The
    // error column is one back because the column already stands after the number.
    if (nearestInt(value, "a slur's height") > kMaxSlurHeight)
        scanError(scanCol() - 1, "Magnitude of slur height adjustment cannot exceed 30!");
}

// The k-th number of the symbol, after its sign.
void slurNumber(int k) {
    char after = ' ';
    const float value = unsignedNumber(after);
    if (k == 1) {
        checkHeight(value);
    } else if (k == 2) {
        if (value > kMaxSlurShift) scanError(scanCol() - 1, "Slur horiz shift must be in range (-6.3,6.3)!");
    } else {
        if (value > kMaxSlurMidHeight) scanError(scanCol() - 1, "Slur midheight must be in the range (-31,31)!");
        // Only a midheight takes a ":". After an earlier number the ":" goes back to the loop in
        // scanSlur, which rejects it.
        if (after == ':') {
            for (int digit = 1; digit <= 2; ++digit) {
                const float code = static_cast<float>(nextInLine() - '0');
                if (code - kCurveCentre > kCurveReach || kCurveCentre - code > kCurveReach)
                    scanError(scanCol(), "Slur curve parameter must be in range (0,7)!");
            }
            // The column is already on the second curve digit, the last character used, so it must
            // not be stepped back.
            return;
        }
    }
    // Gives back the character that ended the number, since the loop in scanSlur advances before
    // it reads. Without this a following sign or the closing blank would be lost.
    --scanCol();
}

// "s": adjustments of a slur broken at a line end.
void lineBreakOptions(bool postscript) {
    if (!postscript) scanError(scanCol(), "May not use linebreak slur options with font-based slurs!");
    const char sign = nextInLine();
    if (sign != '+' && sign != '-') scanError(scanCol(), "This character must be \"+\" or \"-\"!");
    char after = ' ';
    // These numbers are read here and do not advance the count in scanSlur, so a later height is
    // still taken as the first number.
    checkHeight(unsignedNumber(after));
    if (after == '+' || after == '-') {
        if (unsignedNumber(after) > kMaxSlurShift)
            scanError(scanCol() - 1, "Slur horiz shift must be in the range (-6.3,6.3)!");
    }
    --scanCol();
}

// "p": PostScript adjustment switches.
void postscriptOption(bool postscript) {
    if (!postscript) scanError(scanCol(), "Must use postscript slurs (\"Ap\") to use this option!");
    const char sign = nextInLine();
    if (sign != '+' && sign != '-') scanError(scanCol(), "Expected \"+\" or \"-\" here!");
    const char which = nextInLine();
    if (which != 's' && which != 't') scanError(scanCol(), "Expected \"s\" or \"t\" here!");
}

// Lowercase letters are left out because they serve as options.
bool isIdentifier(char ch) { return isDigitChar(ch) || (ch >= 'A' && ch <= 'Z'); }

}  // namespace

void scanSlur(char symbol) {
    if (symbol != '(' && symbol != '{') requireNoteRead("Slur or tie must be in same input block, after affected note!");
    const bool tie = symbol == 't';
    const bool postscript = !comslur.fontslur;
    const int symbolCol = scanCol();
    countSlur(symbolCol, symbol);
    int numbers = 0;
    // Each option helper must leave the column on the last character it used, as the loop step
    // moves on by one.
    for (char ch = nextInLine(); ch != ' '; ch = nextInLine()) {
        const int position = scanCol() - symbolCol;
        if (tie && ch == 't') scanError(scanCol(), "Cannot use \"t\" as an option on a tie!");
        if (!isOneOf(ch, "udltb+-fnhHps")) {
            if (!isIdentifier(ch)) scanError(scanCol(), "Illegal character in slur symbol!");
            if (position != 1) scanError(scanCol(), "Slur ID must be second character in slur symbol!");
            if (tie && !postscript) scanError(scanCol(), "Slur ID not allowed on non-postscript tie!");
        } else if (ch == 'H') {
            // Directly after the symbol, "H" is an identifier and not a reshaping option, so it is
            // also accepted on a PostScript tie.
            if (position == 1) continue;
            if (tie && postscript) scanError(scanCol(), "Cannot reshape postscript ties this way!");
            // Takes the second letter of "HH" here, so that the pair counts as one option.
            if (peekInLine() == 'H') nextInLine();
        } else if (ch == 'f' || ch == 'h') {
            if (tie && postscript) scanError(scanCol(), "Cannot reshape postscript ties this way!");
        } else if (ch == 'p') {
            postscriptOption(postscript);
        } else if (ch == '+' || ch == '-') {
            if (tie && !postscript) scanError(scanCol(), "\"+|-\" for slur height only allowed in \"s\"-slurs!");
            slurNumber(++numbers);
        } else if (ch == 's') {
            lineBreakOptions(postscript);
        }
    }
}

}  // namespace zvk
