// Ornaments in the first pass: letters, their options and shifts, the segno
// and repeated ornaments.
#include "pass1/scan_ornaments.hpp"

#include "common/format.hpp"
#include "common/records/pass1_state.hpp"
#include "driver/number_readers.hpp"
#include "pass1/scan_anchor.hpp"
#include "pass1/scan_field_limits.hpp"
#include "pass1/scan_list_limits.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

namespace {

constexpr const char* kOrnamentLetters = "(stmgx+Tupf._)e:>^bc";

// Vertical shift of an ornament, levels.
constexpr PackedQuantity kOrnamentShift{field::orsdy};
// Offsets of a breath mark or caesura: levels, and tenths of a note head.
constexpr PackedQuantity kBreathVertical{field::cbdy, 32, true};
constexpr PackedQuantity kBreathHorizontal{field::cbdx, 128, true, 10};

bool isBreathOrCaesura(char letter) { return letter == 'b' || letter == 'c'; }

// Reads the signed number whose sign is in hand; returns its value and
// leaves the column on the character after it, returned in `after`.
float signedNumber(char& after) {
    float value = 0.0f;
    readnum(a1ll.srclineq, scanCol(), after, value);
    return value;
}

// The ":" in hand after an ornament: repeated ornaments on. The symbol
// ends at the ":".
void startRepeatedOrnaments() {
    nextInLine();
    if (a1ll.srclineq(scanCol()) != ' ') scanError(scanCol(), "\":\" must be followed by blank in \"o: \"!");
    if (comkeys.ornrept1) scanError(scanCol(), "Turned on repeated ornaments but already on!");
    comkeys.ornrept1 = true;
    noteRepeatedOrnaments();
    --scanCol();
}

// Segno "g": an optional height ("-" and digits), then a blank, or a ":"
// right after the height.
char segnoEnd() {
    if (c1omget.segnoblk) scanError(scanCol(), "Sorry, only one \"segno\" per input block!");
    if (c1ommvl.ivx1 != 1) scanError(scanCol(), "segno can only be in voice 1!");
    c1omget.segnoblk = true;
    char ch = nextInLine();
    if (ch == ' ') return ch;
    if (ch == '-') ch = nextInLine();
    if (!isDigitChar(ch)) scanError(scanCol(), "Illegal character in segno ornament symbol!");
    while (isDigitChar(ch)) ch = nextInLine();
    if (ch != ' ' && ch != ':') scanError(scanCol(), "Illegal character in segno ornament symbol!");
    return ch;
}

// Trill "T": an optional "t" (line without the symbol), an optional length,
// then the end of the symbol.
char trillEnd() {
    char ch = nextInLine();
    if (ch == 't') ch = nextInLine();
    if (isDigitChar(ch) || ch == '.') {
        float length = 0.0f;
        readnum(a1ll.srclineq, scanCol(), ch, length);
    }
    if (ch == ':' && peekInLine() != ' ') {
        nextInLine();
        scanError(scanCol(), "Expected blank after \":\"!");
    }
    return ch;
}

char fermataEnd() {
    char ch = nextInLine();
    if (!isOneOf(ch, " d+-:")) scanError(scanCol(), "Illegal character after \"f\" in fermata ornament symbol!");
    if (ch == 'd') ch = nextInLine();
    return ch;
}

char editorialAccidentalEnd() {
    if (!isOneOf(nextInLine(), "sfn?")) scanError(scanCol(), "Illegal character after \"e\" in edit. accid. symbol!");
    char ch = nextInLine();
    if (ch == '?') ch = nextInLine();
    return ch;
}

}  // namespace

void endRepeatedOrnaments() {
    if (nextInLine() != ' ') scanError(scanCol(), "Expected blank after \"o:\"!");
    if (!comkeys.ornrept1) scanError(scanCol() - 1, "Turned off repeated ornaments before they were on!");
    comkeys.ornrept1 = false;
}

void checkOrnamentEnd(char letter, char inHand, int ocol) {
    const bool breath = isBreathOrCaesura(letter);
    if (breath) countBreathMark(ocol);
    if (inHand == ' ') return;
    if (inHand == ':' && !breath) {
        startRepeatedOrnaments();
        return;
    }
    if (inHand != '+' && inHand != '-') scanError(scanCol(), "Illegal character in ornament symbol!");
    if (!breath) countOrnamentShift(ocol);
    if (!isDigitChar(peekInLine())) {
        nextInLine();
        scanError(scanCol(), "There should be an integer here!");
    }
    char after = ' ';
    const float dy = signedNumber(after);
    if (breath) {
        checkFieldFits(nearestInt(dy + 32.0f, "a breath mark's offset") - 32, kBreathVertical, scanCol() - 1,
                       "Vertical offset of breath mark or caesura");
    } else {
        checkFieldFits(nearestInt(dy, "an ornament's shift"), kOrnamentShift, scanCol() - 1, "Vertical ornament shift");
    }
    if (after == ':') scanError(scanCol(), "Cannot shift AND repeat an ornament!");
    if (after != '+' && after != '-') return;
    if (!isOneOf(peekInLine(), ".0123456789")) {
        nextInLine();
        scanError(scanCol(), "There should be a number here!");
    }
    const float dx = signedNumber(after);
    if (breath)
        checkFieldFits(nearestInt(10.0f * dx, "a breath mark's offset"), kBreathHorizontal, scanCol() - 1,
                       "Horizontal offset of breath mark or caesura");
}

void scanOrnament() {
    requireNoteRead("\"o\" must be in same input block, after affected note!");
    const int ocol = scanCol();
    const char letter = nextInLine();
    if (!isOneOf(letter, kOrnamentLetters)) scanError(scanCol(), "Illegal ornament!");
    char inHand = ' ';
    switch (letter) {
        case ':':
            endRepeatedOrnaments();
            return;
        case 'g':
            inHand = segnoEnd();
            break;
        case 'T':
            countTrill(ocol);
            noteTrillTyped();
            inHand = trillEnd();
            break;
        case 'f':
            inHand = fermataEnd();
            break;
        case 'e':
            inHand = editorialAccidentalEnd();
            break;
        default:
            inHand = nextInLine();
            break;
    }
    checkOrnamentEnd(letter, inHand, ocol);
}

}  // namespace zvk
