// Bar-line checks, ends of lines of music, second lines and forced beams in
// the first pass.
#include "pass1/scan_block.hpp"

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/pass1_state.hpp"
#include "common/stop.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

namespace {

int& col() { return a1ll.icol1; }

// Opens the second line of music of the current staff (after "//").
void openSecondLine() {
    const int iv = a1ll.iv1;
    if (c1ommvl.nvmx1(iv) == 2) scanError(col(), "A staff can have only two lines of music!");
    int ivx = a1ll.nv1 + 1;
    for (int k = 1; k <= a1ll.nv1; ++k)
        if (c1ommvl.nvmx1(k) == 2) ++ivx;
    if (ivx > kMaxStaves) {
        consoleLine("Cannot have more than" + fmtInt(kMaxStaves, 3) + " lines of music at once");
        stop1();
    }
    c1ommvl.ivx1 = ivx;
    c1ommvl.nvmx1(iv) = 2;
    c1ommvl.ivmx1(iv, 2) = ivx;
    a1ll.itimeblk(ivx) = 0;
    a1ll.nnotes1(ivx) = 0;
    for (int n = 1; n <= kNotesPerVoice; ++n) {
        a1ll.isrest1(ivx, n) = false;
        c1ommvl.itupflg1(ivx, n) = 0;
    }
    commidi.istwoline(iv) = true;
}

}  // namespace

void startInputBlock() {
    comkeys.keychgblk = false;
    c1omget.segnoblk = false;
    c1omget.blockbegun = false;
    a1ll.nbarblk = 0;
    c1omnotes.ibarmrst1 = 0;
    for (int iv = 1; iv <= a1ll.nv1; ++iv) {
        c1ommvl.nvmx1(iv) = 1;
        c1ommvl.ivmx1(iv, 1) = iv;
        a1ll.itimeblk(iv) = 0;
        a1ll.nnotes1(iv) = 0;
        for (int n = 1; n <= kNotesPerVoice; ++n) {
            a1ll.isrest1(iv, n) = false;
            c1ommvl.itupflg1(iv, n) = 0;
        }
    }
    a1ll.iv1 = 1;
    c1ommvl.ivx1 = 1;
    c1omget.fbeamon1 = false;
    comkeys.lshftbar1 = false;
    c1omget.voltablk = false;
}

void scanBarLine() {
    if (a1ll.itimeblk(c1ommvl.ivx1) % a1ll.lenbar != 0) scanError(col(), "Bar line marker out of place!");
    if (comkeys.lgrpshft1) scanError(col(), "Bar ended with user-defined shift still on!");
}

void scanLineEnd(bool& isinblock1) {
    const int ivx = c1ommvl.ivx1;
    if (comkeys.ornrept1) {
        scanWarning(col(), "WARNING: Block ended with repeated ornament still on!");
        comkeys.ornrept1 = false;
    }
    if (comkeys.stemrept1) {
        scanWarning(col(), "WARNING: Block ended with sticky stemshrink still on!");
        comkeys.stemrept1 = false;
    }
    if (c1omget.fbeamon1) scanError(col(), "Block ended with forced beam open!");
    if (comkeys.lgrpshft1) scanError(col(), "Bar ended with user-defined shift still on!");
    if (c1omnotes.clefpend1) scanError(col(), "May not enter clef at end of input block!");
    comkeys.lshftbar1 = false;
    if (a1ll.itimeblk(ivx) % a1ll.lenbar != 0) {
        scanWarning(col(), "Block duration not divisible by lenbar!");
        consoleLine("lenbar is " + freeInt(a1ll.lenbar));
        stop1();
    }
    if (ivx != 1 && a1ll.itimeblk(ivx) != a1ll.itimeblk(1)) {
        consoleWrite("\n");
        consoleLine("# of bars in voice 1, current voice: " + freeInt(a1ll.itimeblk(1) / a1ll.lenbar) + " " +
                    freeInt(a1ll.itimeblk(ivx) / a1ll.lenbar));
        scanError(col(), "Block duration not equal to voice 1!");
    }
    const char next = nextInLine();
    if (next == ' ' && a1ll.iv1 == a1ll.nv1) {
        isinblock1 = false;
    } else {
        if (a1ll.firstblk && a1ll.lenpick != 0) a1ll.lenbar = a1ll.lenpick;
        a1ll.nbarblk = 0;
        if (next == ' ') {
            ++a1ll.iv1;
            c1ommvl.ivx1 = a1ll.iv1;
        } else {
            openSecondLine();
        }
    }
    col() = kLineColumns;
}

void scanBeamStart() {
    if (c1omget.fbeamon1) scanError(col(), "Started forced beam while another was open!");
    c1omget.fbeamon1 = true;
    for (;;) {
        const char ch = nextInLine();
        if (ch == ' ') return;
        if (isOneOf(ch, "uljhf:")) continue;
        if (ch == '+' || ch == '-') {
            if (!isDigitChar(peekInLine())) {
                nextInLine();
                scanError(col(), "Expected a number after \"+\" or \"-\"!");
            }
            while (isDigitChar(peekInLine())) nextInLine();
        } else if (ch == 'm') {
            if (!isOneOf(nextInLine(), "1234"))
                scanError(col(), "Forced multiplicity for a beam must be 1, 2, 3, or 4!");
        } else if (isDigitChar(ch)) {
            scanWarning(col(), "After \"[\", digits must now be preceeded by \"+\" or \"-\"!");
            consoleLine("You will have to edit older sources to meet this rqmt,");
            consoleLine("but it was needed to allow 2-digit height adjustments.");
            consoleLine("Sorry for the inconvenience.  --The Management");
            stop1();
        } else {
            scanError(col(), "Illegal character after [!");
        }
    }
}

void scanBeamEnd() {
    if (!c1omget.fbeamon1) scanError(col(), "Forced beam stop with no corresponding start!");
    const char ch = nextInLine();
    if (ch == '-') {
        if (peekInLine() != '[' || a1ll.srclineq(col() + 2) != ' ')
            scanError(col() + 1, "Only sequence allowed here is \"[ \"!");
        nextInLine();
        nextInLine();
        return;
    }
    if (ch == '[') {
        if (peekInLine() != ' ') scanError(col() + 1, "This character must be a blank!");
        nextInLine();
        return;
    }
    c1omget.fbeamon1 = false;
    if (ch == 'j') {
        if (peekInLine() != ' ') scanError(col() + 1, "This character must be a blank!");
        nextInLine();
        return;
    }
    if (ch != ' ') scanError(col(), "\"]\" must be followed by blank, \"j\", \"-\", or \"[\"!");
}

}  // namespace zvk
