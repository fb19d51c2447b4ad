// Forced line, page and movement breaks in the first pass, with a
// movement's new list of instruments.
#include "pass1/scan_breaks.hpp"

#include <string>

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/pass1_state.hpp"
#include "common/stop.hpp"
#include "pass1/scan_frame_commands.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

namespace {

// The question asked when the header gave bars per system: true to go on.
bool confirmBreakWithoutPages(int isys) {
    consoleWrite("\n");
    consoleLine("WARNING! You forced a line break at line " + fmtNum(isys) + " but npage = 0.  Continue?");
    std::string answer;
    // A failed read counts as no, as an empty line does, and scanForcedBreak() then stops the run.
    if (!readInputLine(answer)) return false;
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

// A count or an instrument number of a new instrument list: one digit, or
// ":" and "10", "11" or "12". A single character must be a digit from 1 to
// `most`, else `message`; the ":" form must not exceed `most` either.
int listNumber(int most, const char* message) {
    const char ch = nextInLine();
    int value = 0;
    // The ":" form covers 10 to 12: for ":12" the "1" is only checked, and the "2" gives 10 + 2 =
    // 12.
    if (ch == ':') {
        if (nextInLine() != '1') scanError(scanCol(), "Only permissible character here is \"1\"!");
        const char x = nextInLine();
        if (!isOneOf(x, "012")) scanError(scanCol(), "Only permissible characters here are \"0\", \"1\", or \"2\"!");
        value = 10 + (x - '0');
    } else {
        // A character that is not a digit becomes 0, so the one test below refuses it together
        // with a typed "0".
        value = isDigitChar(ch) ? ch - '0' : 0;
        if (value < 1) scanError(scanCol(), message);
    }
    if (value > most) scanError(scanCol(), message);
    return value;
}

// "n" after "M": the instruments of the header that play from here on,
// and a clef for each of their staves.
void newInstrumentList() {
    // The voices' times and note counts are set back to 0 below, so a list after the first note
    // would discard what the block has already counted.
    if (a1ll.iv1 != 1 || c1ommvl.ivx1 != 1 || a1ll.nnotes1(1) != 0)
        scanError(scanCol(), "New instrument list only OK in voice 1, at start of block!");
    // The staff count is rebuilt from the listed instruments: two of them with 2 and 1 staves give
    // 3. It is tested after each addition, so the loop over the staves cannot run past kMaxStaves.
    a1ll.nv1 = 0;
    const int ninst = listNumber(kMaxStaves, "New noinst must come here!");
    for (int i = 1; i <= ninst; ++i) {
        const int inst = listNumber(comkeys.noinst, "Must enter inst. # from orig. list here!");
        a1ll.nv1 += c1omget.nstafinst(inst);
        if (a1ll.nv1 > kMaxStaves)
            scanError(scanCol(), "New instrument list has more than " + fmtNum(kMaxStaves) + " staves!");
    }
    // The clefs follow the last instrument number directly, one character for each staff. The new
    // list can have more staves than the one startInputBlock() prepared, so each voice is set up
    // again here.
    for (int k = 1; k <= a1ll.nv1; ++k) {
        if (!isClefChar(nextInLine()))
            scanError(scanCol(), "Must have t,s,m,a,n,r,b,f or 1-7 as clef symbol here!");
        c1ommvl.nvmx1(k) = 1;
        c1ommvl.ivmx1(k, 1) = k;
        a1ll.itimeblk(k) = 0;
        a1ll.nnotes1(k) = 0;
        // The whole row is cleared, because clearUsedNoteCells() relies on the cells beyond a
        // voice's note count being clear already.
        for (int n = 1; n <= kNotesPerVoice; ++n) {
            a1ll.isrest1(k, n) = false;
            c1ommvl.itupflg1(k, n) = 0;
        }
    }
}

// "M" and its options, up to the blank that ends them.
void movementBreak(int n) {
    if (compage.nmovbrk >= kMovementSlots)
        scanError(scanCol(), "Too many movement breaks (at most " + fmtNum(kMovementSlots) + ")!");
    const int m = ++compage.nmovbrk;
    compage.isysmov(m) = compage.isyslbrk(n);
    // 0 stands for "no indentation given" until the options have been read.
    compage.indmov(m) = 0.0f;
    // Meets the demand for a movement break left by an "Rz" at the end of the previous block;
    // without this call endFrameCommandsBlock() would stop the run.
    noteMovementBreak();
    char ch = nextInLine();
    while (ch != ' ') {
        char after = ' ';
        if (ch == '+') {
            if (!isOneOf(nextInLine(), "123456789")) scanError(scanCol(), "Integer required here!");
            // The second pass writes it into two columns of its movement line.
            if (nearestInt(frameNumber(after), "the movement's argument") > kMaxMovementArgument)
                scanError(scanCol() - 1, "Number after \"+\" in movement break must be at most " +
                                         fmtNum(kMaxMovementArgument) + "!");
            // frameNumber() has already read the character after the number, so it is taken as the
            // next option without another nextInLine(), which would skip it. In "M+2i.1" the "i"
            // arrives this way.
            ch = after;
            continue;
        }
        if (ch == 'i') {
            if (!isOneOf(nextInLine(), ".123456789")) scanError(scanCol(), "Decimal number required here!");
            const float indent = frameNumber(after);
            if (indent >= 1.0f) scanError(scanCol() - 1, "Movement indentation must be less than 1!");
            compage.indmov(m) = indent;
            ch = after;
            continue;
        }
        if (ch == 'r') {
            const char sign = nextInLine();
            if (sign != '+' && sign != '-')
                scanError(scanCol(), "Must have \"+\" or \"-\" after \"r\" as movement break option!");
        } else if (ch == 'n') {
            newInstrumentList();
        } else if (ch != 'c') {
            scanError(scanCol(), "Illegal character after Movement break symbol!");
        }
        ch = nextInLine();
    }
    // Without an indentation the movement takes that of the movement before it, or the first
    // system's if it is the first. A typed value below 0.001, such as ".0", is replaced in the
    // same way.
    if (compage.indmov(m) < 0.001f) compage.indmov(m) = m > 1 ? compage.indmov(m - 1) : c1omget.sysindent1;
}

}  // namespace

// The character that ends one number selects the next step: in "L5P2M" the 5 ends at "P", which
// starts the page break, and the 2 ends at "M", which starts the movement break. "P" must
// therefore come before "M".
void scanForcedBreak() {
    if (compage.nlinebrk >= kMaxForcedLineBreaks)
        scanError(scanCol(), "Too many forced line breaks (at most " + fmtNum(kMaxForcedLineBreaks) + ")!");
    const int n = ++compage.nlinebrk;
    // With ibarcnt at 8 and nbarblk at 2, the break is recorded at bar 11.
    compage.ibarlbrk(n) = c1omnotes.ibarcnt + a1ll.nbarblk + 1;
    if (!isOneOf(nextInLine(), "123456789")) scanError(scanCol(), "Need integer to define forced line break!");
    char after = ' ';
    compage.isyslbrk(n) = nearestInt(frameNumber(after), "the system of a line break");
    // The first break is compared with entry 0, which must therefore hold less than the typed
    // number. Equal systems are refused too.
    if (compage.isyslbrk(n) <= compage.isyslbrk(n - 1))
        scanError(scanCol() - 1, "You already forced a line break at a later line!");
    // Without a page count the system is not compared with nsyst; the user's answer decides
    // instead.
    if (compage.npages == 0) {
        if (!confirmBreakWithoutPages(compage.isyslbrk(n))) stop1();
    } else {
        if (compage.isyslbrk(n) > compage.nsyst) scanError(scanCol(), "Forced line break at line num > nsyst!");
        if (!isOneOf(after, " PM")) scanError(scanCol(), "Must have \" \", \"P\", or \"M\" here!");
    }
    if (after == 'P') {
        if (compage.npagebrk >= kMaxForcedPageBreaks)
            scanError(scanCol(), "Too many forced page breaks (at most " + fmtNum(kMaxForcedPageBreaks) + ")!");
        if (!isOneOf(nextInLine(), "123456789")) scanError(scanCol(), "Need integer to define forced page break!");
        const int j = ++compage.npagebrk;
        compage.ipagpbrk(j) = nearestInt(frameNumber(after), "the page of a page break");
        compage.isyspbrk(j) = compage.isyslbrk(n);
        if (compage.ipagpbrk(j) > compage.npages) scanError(scanCol() - 1, "Forced page break at page num > npages!");
        if (compage.ipagpbrk(j) <= compage.ipagpbrk(j - 1))
            scanError(scanCol() - 1, "Forced page break numbers must increase!");
    }
    // Needed although " PM" was tested above: that test is passed over when npages is 0, and the
    // page number has since put a new character in after.
    if (after != ' ' && after != 'M') scanError(scanCol(), "Illegal character in linebreak symbol!");
    if (after == 'M') movementBreak(n);
    // Must follow movementBreak(), since a new instrument list there changes nv1.
    compage.nvm1lbrk(n) = a1ll.nv1 - 1;
}

}  // namespace zvk
