// Meter, clef, repeat, volta and key commands in the first pass.
#include "pass1/scan_frame_commands.hpp"

#include <cstdlib>
#include <string>

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/inbuff.hpp"
#include "common/records/macro_state.hpp"
#include "common/records/pass1_frame.hpp"
#include "common/records/pass1_state.hpp"
#include "common/stop.hpp"
#include "driver/number_readers.hpp"
#include "driver/report.hpp"
#include "driver/meter_fields.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

namespace {

// First non-blank character of stored line k, or a blank when the line is
// blank or a comment line.
char firstCharOfStoredLine(int k, int pos) {
    const int length = inbuff.lenline(k);
    // Only a "%" in the first column makes a comment line. The length test keeps an empty line
    // from being judged by the first character of the line stored after it.
    if (length >= 1 && inbuff.buftext(pos + 1) == '%') return ' ';
    for (int c = 1; c <= length; ++c) {
        const char ch = inbuff.buftext(pos + c);
        if (ch != ' ') return ch;
    }
    return ' ';
}

// Whether the next symbol after the current column is the "/" that ends
// the line of music: looked for in the rest of the line and, when that is
// blank, in the stored lines that follow (skipping blank and comment
// lines). Lines of a macro being played are not looked into.
bool slashComesNext() {
    for (int c = scanCol() + 1; c <= kLineColumns; ++c) {
        const char ch = scanLine()(c);
        if (ch != ' ') return ch == '/';
    }
    if (commac.playmacro) return false;
    // pos counts the stored characters before line k, so it must grow by the length of each line
    // skipped. Both start as copies, so looking ahead consumes no input.
    int pos = inbuff.ibufpos;
    for (int k = inbuff.inextln; k >= 1 && k <= inbuff.nbuflines; ++k) {
        const char ch = firstCharOfStoredLine(k, pos);
        if (ch != ' ') return ch == '/';
        pos += inbuff.lenline(k);
    }
    return false;
}

}  // namespace

void scanMeterChange() {
    const int ivx = c1ommvl.ivx1;
    if (ivx != 1 || a1ll.nnotes1(1) != 0) {
        errmsg(scanLine(), scanCol(), scanBar(), "Meter change only OK in voice 1, at start of block!");
        consoleLine("voice number is " + fmtNum(ivx));
        stop1();
    }
    // Kept for the reports below, since reading the meters moves the column.
    const int mcol = scanCol();
    a1ll.mtrchgblk = true;
    int mtrden = 0;
    readmeter(scanLine(), scanCol(), a1ll.mtrnread, mtrden);
    checkTimingNumerator(scanLine(), scanCol() - 1, a1ll.mtrnread);
    // The second meter is read to move the column past it; the bar length comes from the first
    // alone.
    int mtrnump = 0;
    int mtrdenp = 0;
    readmeter(scanLine(), scanCol(), mtrnump, mtrdenp);
    const int newlen = a1ll.mtrnread * i1fnodur(mtrden, 'x');
    a1ll.mtrnread = 0;
    if (a1ll.firstblk) {
        // The first block's bars are counted with the header meter and its
        // pickup; a change there may only reprint the meter.
        if (a1ll.lenpick != 0)
            scanError(mcol, "Meter change not allowed in the first input block of a piece with a pickup!");
        if (newlen != a1ll.lenbarful)
            scanError(mcol, "Meter change in the first input block must not change the bar length!");
        return;
    }
    // From here on scanBarLine() and scanLineEnd() measure bars by the new length.
    a1ll.lenbar = newlen;
}

void scanClefChange() {
    const int ccol = scanCol();
    const int iv = a1ll.iv1;
    if (!isClefChar(nextInLine())) scanError(scanCol(), "Must have t,s,m,a,n,r,b,f or 1-7 after C!");
    // Before the staff's first note the change replaces the block's clef.
    if (a1ll.nnotes1(iv) > 0) {
        // nclef1 starts each later block at 1, set by endFrameCommandsBlock(), so one entry is
        // taken before any change and kClefEntries - 1 remain.
        if (c1omframe.nclef1(iv) >= kClefEntries)
            scanError(ccol, "Too many clef changes on this staff in one input block (at most " +
                                fmtNum(kClefEntries - 1) + ")!");
        ++c1omframe.nclef1(iv);
    }
    // While this is set, scanLineEnd() refuses to end the line.
    c1omnotes.clefpend1 = true;
}

void scanRepeat() {
    if (c1ommvl.ivx1 != 1) scanError(scanCol(), "Repeats can only go in voice 1!");
    char closing = ' ';
    int closingCol = 0;
    for (;;) {
        const char ch = nextInLine();
        if (ch == ' ') break;
        if (!isOneOf(ch, "lrdDbz")) scanError(scanCol(), "Illegal character after \"R\" (repeat/double bar)!");
        // "l" is passed over, so "Rzl" still counts as closing with "z", at the column of the "z".
        // Of several other letters the last one counts.
        if (ch != 'l') {
            closing = ch;
            closingCol = scanCol();
        }
    }
    if (closing == 'z' && slashComesNext()) {
        // Its bar line falls between this block and the next, where only a
        // movement break can take it.
        c1omframe.rzthisblk = true;
        // The place is copied because the missing movement break can only be reported at the end
        // of the next block, when the scanner's line and bar have moved on.
        c1omframe.rzlineq = scanLine();
        c1omframe.rzlineno = c1omget.nlineinp;
        c1omframe.rzcol = closingCol;
        c1omframe.rzbar = scanBar();
    }
}

void scanVolta() {
    if (a1ll.iv1 != 1) scanError(scanCol(), "Voltas are only allowed in voice #1!");
    // A second volta is only warned about, and scanning goes on.
    if (c1omget.voltablk) {
        consoleWrite("\n");
        consoleLine("*******WARNING********");
        logWrite("\n");
        logLine("*******WARNING********");
        scanWarning(scanCol(), "There is more than one volta in this input block.!");
        printl("This may work in a score, but WILL NOT work in parts.");
        printl("Safest to have only 1 volta per block, at the start of the block");
    }
    c1omget.voltablk = true;
    bool hasText = false;
    for (;;) {
        const char ch = nextInLine();
        if (ch == ' ') break;
        // Leading "b" and "x" are options; the first other character starts the text, and whatever
        // follows up to the blank belongs to it. "Vb1.2" thus adds one text and "Vbx" none.
        if (ch == 'b' || ch == 'x' || hasText) continue;
        hasText = true;
        if (c1omframe.nvolta1 >= kVoltaTexts)
            scanError(scanCol(), "Too many volta texts in one input block (at most " + fmtNum(kVoltaTexts) + ")!");
        ++c1omframe.nvolta1;
    }
}

// The first number and its sign choose between two commands: "K+0-3" is a key change to -3, while
// any other start, "K-0" included, sets the transposition.
void scanKeyChange() {
    const int kcol = scanCol();
    const char sign1 = nextInLine();
    if (sign1 != '+' && sign1 != '-') scanError(scanCol(), "\"K\" (transpose or key change) must be followed by \"+,-\"!");
    // readnum() starts at the current column, so the column must first move from the sign to the
    // number.
    nextInLine();
    char after = ' ';
    const int n = nearestInt(frameNumber(after), "the transposition");
    if (after != '+' && after != '-') scanError(scanCol(), "1st number after \"K\" must be followed by \"+,-\"!");
    const char sign2 = after;
    nextInLine();
    // The added 0.1 keeps a value read slightly below a whole number from being cut to the one
    // beneath. The sign is applied afterwards, so the cut works on the number as typed.
    int k = truncInt(frameNumber(after) + 0.1f, "the key signature");
    if (sign2 == '-') k = -k;
    if (n == 0 && sign1 == '+') {
        if (comkeys.keychgblk) scanError(scanCol(), "Only one key change allowed per input block!");
        // Entry 1 holds the key that the transposition below starts from, which leaves kKeySlots -
        // 1 entries for changes.
        if (comkeys.nkeys1 >= kKeySlots)
            scanError(kcol, "Too many key changes (at most " + fmtNum(kKeySlots - 1) + ")!");
        comkeys.keychgblk = true;
        const int e = ++comkeys.nkeys1;
        // A change inside a bar is recorded one bar later: with ibarcnt at 8 and nbarblk at 2 it
        // goes to bar 11, but to bar 10 when the voice stands at a bar line.
        comkeys.keymidbar1(e) = a1ll.itimeblk(c1ommvl.ivx1) % a1ll.lenbar != 0 ? 1 : 0;
        comkeys.ibarkey1(e) = c1omnotes.ibarcnt + a1ll.nbarblk + comkeys.keymidbar1(e);
        comkeys.keysig1(e) = comkeys.keytrans1 + k;
        if (std::abs(comkeys.keysig1(e)) > kMaxKeyAccidentals)
            scanError(scanCol(), "The key signature, transposition included, must lie from -7 to 7!");
        return;
    }
    if (c1omnotes.ibarcnt != 0) scanError(scanCol(), "Transposition must be at top of first input block!");
    if (std::abs(k) > kMaxKeyAccidentals)
        scanError(scanCol(), "The key signature, transposition included, must lie from -7 to 7!");
    comkeys.ikeyini = k;
    // The difference is added to later key changes: if the first key is 1 and the transposed one
    // 3, keytrans1 is 2, and a later "K+0-1" gives a signature of 1.
    comkeys.keytrans1 = comkeys.ikeyini - comkeys.keysig1(1);
}

// Leaves the column on the character that ended the number and returns that character in after,
// which is why callers report a bad number at scanCol() - 1. The number's first character is not
// checked here.
float frameNumber(char& after) {
    float value = 0.0f;
    readnum(scanLine(), scanCol(), after, value);
    return value;
}

bool isClefChar(char ch) { return isOneOf(ch, "tsmanrbf01234567"); }

void resetFrameCommands() { c1omframe = C1omframe{}; }

void noteMovementBreak() { c1omframe.rzlastblk = false; }

void endFrameCommandsBlock() {
    // Still set here only if the block just ended had no movement break, as noteMovementBreak()
    // clears it.
    if (c1omframe.rzlastblk) {
        const int nlineinp = c1omget.nlineinp;
        // errmsg() is given no line number, so the one of the "Rz" is put in nlineinp for the
        // report and the current one restored after it.
        c1omget.nlineinp = c1omframe.rzlineno;
        errmsg(c1omframe.rzlineq, c1omframe.rzcol, c1omframe.rzbar,
               "\"Rz\" at the end of an input block needs a movement break in the next block!");
        c1omget.nlineinp = nlineinp;
        stop1();
    }
    // Must come after the test above, so that an "Rz" is judged one block later: one that ends
    // block 3 is tested at the end of block 4.
    c1omframe.rzlastblk = c1omframe.rzthisblk;
    c1omframe.rzthisblk = false;
    // Goes up to kMaxStaves, not nv1, because a new instrument list can bring in more staves
    // later.
    for (int iv = 1; iv <= kMaxStaves; ++iv) c1omframe.nclef1(iv) = 1;
    c1omframe.nvolta1 = 0;
}

}  // namespace zvk
