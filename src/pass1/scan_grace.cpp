// Grace-note groups in the first pass: options and grace notes; they take
// no time.
#include "pass1/scan_grace.hpp"

#include "common/format.hpp"
#include "common/records/pass1_state.hpp"
#include "driver/line_buffer.hpp"
#include "driver/number_readers.hpp"
#include "pass1/scan_list_limits.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

namespace {

// Reads the number whose first character is in hand; the character after
// it is read again.
float numberInHand() {
    char after = ' ';
    float value = 0.0f;
    readnum(a1ll.srclineq, scanCol(), after, value);
    --scanCol();
    return value;
}

// The options after "G"; returns the group size and the character that
// ended the options, the first grace note's letter.
int readOptions(char& letter) {
    int size = 1;
    for (;;) {
        const char ch = nextInLine();
        if (ch >= '1' && ch <= '9') {
            size = nearestInt(numberInHand(), "a grace group's size");
        } else if (ch == 'A' || ch == 'W') {
            if (a1ll.nnotes1(c1ommvl.ivx1) == 0)
                scanError(scanCol(), "After-grace group must follow a note in the same input block!");
        } else if (isOneOf(ch, "ulxs")) {
            // stems, slash and slur: nothing to check
        } else if (ch == 'm') {
            if (!isOneOf(nextInLine(), "01234")) scanError(scanCol(), "A digit less than 5 must follow \"m\" in a grace note!");
        } else if (ch == 'X') {
            if (!isOneOf(nextInLine(), "0123456789.")) scanError(scanCol(), "A number must follow \"X\" in a grace note!");
            numberInHand();
        } else {
            letter = ch;
            return size;
        }
    }
}

// The next character other than a blank, across line ends.
char nextNonBlank() {
    char ch = ' ';
    while (ch == ' ') {
        if (!g1etchar(a1ll.srclineq, scanCol(), ch)) return ' ';
    }
    return ch;
}

void graceNote(char letter) {
    if (!isOneOf(letter, "abcdefg")) scanError(scanCol(), "In grace, expected \"a\"-\"g\"!");
    bool octave = false;
    for (char ch = nextInLine(); ch != ' '; ch = nextInLine()) {
        if (ch >= '1' && ch <= '7') {
            if (octave) scanError(scanCol(), "Only one of \"+-1234567\" allowed here in grace!");
            octave = true;
        } else if (!isOneOf(ch, "+-nfs")) {
            scanError(scanCol(), "Illegal character after note name in grace!");
        }
    }
}

}  // namespace

void scanGrace() {
    countGraceGroup(scanCol());
    char letter = ' ';
    const int size = readOptions(letter);
    for (int i = 1; i <= size; ++i) {
        if (i > 1) letter = nextNonBlank();
        countGraceNote(scanCol());
        graceNote(letter);
    }
}

}  // namespace zvk
