// Bar-line checks, ends of lines of music, second lines and forced beams in
// the first pass.
#include "pass1/scan_block.hpp"

#include <algorithm>

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/pass1_state.hpp"
#include "common/stop.hpp"
#include "pass1/scan_field_limits.hpp"
#include "pass1/scan_list_limits.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

namespace {

// Opens the second line of music of the current staff (after "//").
// (Out of line, as the refusals and warnings of a line end are: the common
// line end stays short.)
[[gnu::noinline]] void openSecondLine() {
    const int iv = a1ll.iv1;
    if (c1ommvl.nvmx1(iv) == 2) scanError(scanCol(), "A staff can have only two lines of music!");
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

// Clears the note cells of voice iv up to its note count. Notes are only
// ever stored at positions up to the voice's note count, and every place
// that sets the count back to 0 clears what lies below it: the cells past
// the count are clear already, so that a voice of a few notes is cleared
// as one piece of fixed size.
void clearUsedNoteCells(int iv) {
    constexpr int kShortVoice = 16;
    const int count = a1ll.nnotes1(iv);
    if (count <= kShortVoice) {
        // The piece's last cells are checked as single accesses are.
        static_cast<void>(a1ll.isrest1(iv, kShortVoice));
        static_cast<void>(c1ommvl.itupflg1(iv, kShortVoice));
        std::fill_n(&a1ll.isrest1(iv, 1), kShortVoice, false);
        std::fill_n(&c1ommvl.itupflg1(iv, 1), kShortVoice, 0);
        return;
    }
    for (int n = 1; n <= count; ++n) {
        a1ll.isrest1(iv, n) = false;
        c1ommvl.itupflg1(iv, n) = 0;
    }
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
        clearUsedNoteCells(iv);
        a1ll.nnotes1(iv) = 0;
    }
    a1ll.iv1 = 1;
    c1ommvl.ivx1 = 1;
    c1omget.fbeamon1 = false;
    comkeys.lshftbar1 = false;
    c1omget.voltablk = false;
    startBlockLists();
}

void scanBarLine() {
    if (a1ll.itimeblk(c1ommvl.ivx1) % a1ll.lenbar != 0) scanError(scanCol(), "Bar line marker out of place!");
    if (comkeys.lgrpshft1) scanError(scanCol(), "Bar ended with user-defined shift still on!");
}

namespace {

[[gnu::noinline]] void warnRepeatedOrnamentOn() {
    scanWarning(scanCol(), "WARNING: Block ended with repeated ornament still on!");
    comkeys.ornrept1 = false;
}

[[gnu::noinline]] void warnStickyStemshrinkOn() {
    scanWarning(scanCol(), "WARNING: Block ended with sticky stemshrink still on!");
    comkeys.stemrept1 = false;
}

[[noreturn, gnu::noinline]] void refuseBlockDuration() {
    scanWarning(scanCol(), "Block duration not divisible by lenbar!");
    consoleLine("lenbar is " + fmtNum(a1ll.lenbar));
    stop1();
}

[[noreturn, gnu::noinline]] void refuseUnequalVoice(int ivx) {
    consoleWrite("\n");
    consoleLine("# of bars in voice 1, current voice: " + fmtNum(a1ll.itimeblk(1) / a1ll.lenbar) + " " +
                fmtNum(a1ll.itimeblk(ivx) / a1ll.lenbar));
    scanError(scanCol(), "Block duration not equal to voice 1!");
}

}  // namespace

void scanLineEnd(bool& isinblock1) {
    const int ivx = c1ommvl.ivx1;
    if (comkeys.ornrept1) warnRepeatedOrnamentOn();
    if (comkeys.stemrept1) warnStickyStemshrinkOn();
    if (c1omget.fbeamon1) scanError(scanCol(), "Block ended with forced beam open!");
    if (comkeys.lgrpshft1) scanError(scanCol(), "Bar ended with user-defined shift still on!");
    if (c1omnotes.clefpend1) scanError(scanCol(), "May not enter clef at end of input block!");
    comkeys.lshftbar1 = false;
    if (a1ll.itimeblk(ivx) % a1ll.lenbar != 0) refuseBlockDuration();
    if (ivx != 1 && a1ll.itimeblk(ivx) != a1ll.itimeblk(1)) refuseUnequalVoice(ivx);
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
    scanCol() = kLineColumns;
}

namespace {

// The numbers after "[": the first changes the beam's height, the second
// its slope, any further one sets the extra beam levels; each must fit the
// field the second pass keeps it in.
void checkBeamNumber(int nsigns, int value, int icolumn) {
    if (nsigns == 1) {
        checkFieldFits(value, PackedQuantity{field::ibmhgt30, 0, true}, icolumn, "A forced beam's height change");
    } else if (nsigns == 2) {
        checkFieldFits(value, PackedQuantity{field::ibmslp30, 0, true}, icolumn, "A forced beam's slope change");
    } else {
        checkFieldFits(value, PackedQuantity{field::nbmxtra}, icolumn, "A forced beam's extra levels");
    }
}

// Whether the "[" symbol at the current column has the ":" of repeated beams.
bool beamRepeats() {
    for (int c = scanCol() + 1; c <= kLineColumns && scanLine()(c) != ' '; ++c)
        if (scanLine()(c) == ':') return true;
    return false;
}

// A forced beam must hold a note that is not a rest, or the second pass
// has nothing to hang the beam on.
void checkBeamHoldsANote(int icolumn) {
    const int ivx = c1ommvl.ivx1;
    for (int n = c1omget.fbeamfirst1; n <= a1ll.nnotes1(ivx); ++n) {
        if (!a1ll.isrest1(ivx, n)) return;
    }
    scanError(icolumn, "A forced beam must hold a note that is not a rest!");
}

}  // namespace

void scanBeamStart() {
    if (c1omget.fbeamon1) scanError(scanCol(), "Started forced beam while another was open!");
    countForcedBeam(scanCol());
    noteBeamStart(beamRepeats());
    c1omget.fbeamon1 = true;
    c1omget.fbeamfirst1 = a1ll.nnotes1(c1ommvl.ivx1) + 1;
    int nsigns = 0;
    for (;;) {
        const char ch = nextInLine();
        if (ch == ' ') return;
        if (isOneOf(ch, "uljhf:")) continue;
        if (ch == '+' || ch == '-') {
            if (!isDigitChar(peekInLine())) {
                nextInLine();
                scanError(scanCol(), "Expected a number after \"+\" or \"-\"!");
            }
            const int numberCol = scanCol() + 1;
            long long value = 0;
            while (isDigitChar(peekInLine())) value = std::min(value * 10 + (nextInLine() - '0'), 1000000LL);
            checkBeamNumber(++nsigns, ch == '-' ? -static_cast<int>(value) : static_cast<int>(value), numberCol);
        } else if (ch == 'm') {
            if (!isOneOf(nextInLine(), "1234"))
                scanError(scanCol(), "Forced multiplicity for a beam must be 1, 2, 3, or 4!");
        } else if (isDigitChar(ch)) {
            scanWarning(scanCol(), "After \"[\", digits must now be preceeded by \"+\" or \"-\"!");
            consoleLine("You will have to edit older sources to meet this rqmt,");
            consoleLine("but it was needed to allow 2-digit height adjustments.");
            consoleLine("Sorry for the inconvenience.  --The Management");
            stop1();
        } else {
            scanError(scanCol(), "Illegal character after [!");
        }
    }
}

void scanBeamEnd() {
    if (!c1omget.fbeamon1) scanError(scanCol(), "Forced beam stop with no corresponding start!");
    noteBeamEnd();
    const int endCol = scanCol();
    const char ch = nextInLine();
    if (ch == '-') {
        if (peekInLine() != '[' || a1ll.srclineq(scanCol() + 2) != ' ')
            scanError(scanCol() + 1, "Only sequence allowed here is \"[ \"!");
        nextInLine();
        nextInLine();
        return;
    }
    if (ch == '[') {
        if (peekInLine() != ' ') scanError(scanCol() + 1, "This character must be a blank!");
        nextInLine();
        return;
    }
    c1omget.fbeamon1 = false;
    checkBeamHoldsANote(endCol);
    if (ch == 'j') {
        if (peekInLine() != ' ') scanError(scanCol() + 1, "This character must be a blank!");
        nextInLine();
        return;
    }
    if (ch != ' ') scanError(scanCol(), "\"]\" must be followed by blank, \"j\", \"-\", or \"[\"!");
}

}  // namespace zvk
