// The first pass's music scanner: the top-level symbol table and the end of
// the input.
#include "pass1/scanner.hpp"

#include <string>

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/pass1_state.hpp"
#include "common/stop.hpp"
#include "driver/line_buffer.hpp"
#include "driver/report.hpp"
#include "pass1/dynamics_check.hpp"
#include "pass1/scan_block.hpp"
#include "pass1/scan_breaks.hpp"
#include "pass1/scan_frame_commands.hpp"
#include "pass1/scan_macros_midi.hpp"
#include "pass1/scan_arpeggio.hpp"
#include "pass1/scan_figures.hpp"
#include "pass1/scan_grace.hpp"
#include "pass1/scan_literal.hpp"
#include "pass1/scan_notes.hpp"
#include "pass1/scan_ornaments.hpp"
#include "pass1/scan_slurs.hpp"
#include "pass1/scan_options.hpp"
#include "pass1/scan_page_commands.hpp"
#include "pass1/scan_support.hpp"
#include "pass1/scan_user_shift.hpp"

namespace zvk {

namespace {

void rememberSymbol(char ch) {
    c1omget.lastsymq = ch;
    c1omget.lastsymcol = a1ll.icol1;
    c1omget.lastsymln = c1omget.nlineinp;
    // The line is shown only when the input ends right after a "/" or "%"
    // (endOfInput), so only those symbols copy it.
    if (ch == '/' || ch == '%') c1omget.lastsymlineq = a1ll.srclineq;
}

void warnMissingSlash(char last) {
    const std::string lastLine = std::string("Last non-blank character is \"") + last + "\", not \"/,%\"";
    consoleWrite("\n");
    consoleLine("WARNING:");
    consoleLine(lastLine);
    consoleLine(asciiCodeLine(last));
    logWrite("\n");
    logLine(lastLine);
    logLine(asciiCodeLine(last));
}

// The input is used up. True when a missing final "/" has been supplied
// and the scan goes on.
bool endOfInput() {
    if (!c1omget.blockbegun) {
        if (a1ll.firstblk) {
            printl("There is no music after the header in the input file");
            stop1();
        }
        return false;
    }
    const char last = c1omget.lastsymq;
    if (last == '/' || last == '%') {
        // The last line of music seen ended, but its block did not.
        c1omget.nlineinp = c1omget.lastsymln;
        errmsg(c1omget.lastsymlineq, c1omget.lastsymcol, scanBar(), "Input ended inside an input block!");
        stop1();
    }
    warnMissingSlash(last);
    supplyClosingSlash();
    c1omget.inputend1 = false;
    return true;
}

bool isNoteLetter(char ch) { return (ch >= 'a' && ch <= 'g') || ch == 'r'; }

}  // namespace

void refuseNotYetSupported(int icolumn, std::string_view message) { scanError(icolumn, message); }

void g1etnote(bool& isinblock1, [[maybe_unused]] int& lfigon1, [[maybe_unused]] bool& isoptim) {
    int pairState = 0;  // set by a "." or "," standing alone, for the next note
    for (;;) {
        char ch = ' ';
        if (!g1etchar(a1ll.srclineq, a1ll.icol1, ch)) {
            if (c1omget.inputend1 && endOfInput()) continue;
            return;
        }
        if (ch == ' ') continue;
        rememberSymbol(ch);
        const int icol = a1ll.icol1;
        if (ch == '%') {
            if (icol != 1) scanErrorWithCode(icol, "This character is not allowed here!", ch);
            a1ll.icol1 = kLineColumns;
            continue;
        }
        c1omget.blockbegun = true;
        if (pairState != 0) {
            const int pair = pairState;
            pairState = 0;
            if (isNoteLetter(ch)) {
                scanNote(ch, pair, lfigon1);
                return;
            }
        }
        if (isNoteLetter(ch)) {
            scanNote(ch, 0, lfigon1);
        } else if (ch == 'z') {
            scanChordNote();
        } else if (ch == 'G') {
            scanGrace();
        } else if (ch == '\\') {
            scanLiteral();
        } else if (ch == 'o') {
            scanOrnament();
        } else if (isOneOf(ch, "st(){}")) {
            scanSlur(ch);
        } else if (ch == '?') {
            scanArpeggio();
        } else if (isDigitChar(ch) || isOneOf(ch, "#-nx_")) {
            scanFigure(ch, lfigon1);
        } else if (ch == '[') {
            scanBeamStart();
        } else if (ch == ']') {
            scanBeamEnd();
        } else if (ch == 'D') {
            scanDynamic();
        } else if (isOneOf(ch, "lhw")) {
            scanPageText(ch);
        } else if (ch == 'm') {
            scanMeterChange();
        } else if (ch == 'C') {
            scanClefChange();
        } else if (ch == 'R') {
            scanRepeat();
        } else if (ch == 'V') {
            scanVolta();
        } else if (ch == 'B') {
            // the second pass's bass-clef stem switch: nothing to check here
        } else if (ch == 'P') {
            scanPageNumbering();
        } else if (ch == 'W') {
            scanMinimumSpace();
        } else if (ch == 'T') {
            scanTitle();
        } else if (ch == 'A') {
            scanOptions(isoptim);
        } else if (ch == 'K') {
            scanKeyChange();
        } else if (ch == '|') {
            scanBarLine();
        } else if (ch == '/') {
            scanLineEnd(isinblock1);
        } else if (ch == 'S') {
            scanSystems();
        } else if (ch == 'L') {
            scanForcedBreak();
        } else if (ch == 'F') {
            scanNoFigureRoom();
        } else if (ch == 'X') {
            scanUserShift();
        } else if (ch == 'I') {
            scanMidiCommand();
        } else if (ch == 'M') {
            scanMacroCommand();
        } else if (ch == '.' || ch == ',') {
            pairState = scanPairMark(ch);
            continue;
        } else {
            scanErrorWithCode(icol, "This character is not allowed here!", ch);
        }
        return;
    }
}

}  // namespace zvk
