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
#include "pass1/scan_block.hpp"
#include "pass1/scan_notes.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

namespace {

void rememberSymbol(char ch) {
    c1omget.lastsymq = ch;
    c1omget.lastsymcol = a1ll.icol1;
    c1omget.lastsymln = c1omget.nlineinp;
    c1omget.lastsymlineq = a1ll.srclineq;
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
                scanNote(ch, pair);
                return;
            }
        }
        if (isNoteLetter(ch)) {
            scanNote(ch, 0);
        } else if (ch == 'z') {
            scanChordNote();
        } else if (ch == 'G') {
            refuseNotYetSupported(icol, "Grace notes are not supported yet!");
        } else if (ch == '\\') {
            refuseNotYetSupported(icol, "Literal TeX is not supported yet!");
        } else if (ch == 'o') {
            refuseNotYetSupported(icol, "Ornaments are not supported yet!");
        } else if (isOneOf(ch, "st(){}")) {
            refuseNotYetSupported(icol, "Slurs and ties are not supported yet!");
        } else if (ch == '?') {
            refuseNotYetSupported(icol, "Arpeggios are not supported yet!");
        } else if (isDigitChar(ch) || isOneOf(ch, "#-nx_")) {
            refuseNotYetSupported(icol, "Figures are not supported yet!");
        } else if (ch == '[') {
            scanBeamStart();
        } else if (ch == ']') {
            scanBeamEnd();
        } else if (ch == 'D') {
            refuseNotYetSupported(icol, "Dynamic marks are not supported yet!");
        } else if (isOneOf(ch, "lhw")) {
            refuseNotYetSupported(icol, "Page size and header texts are not supported yet!");
        } else if (ch == 'm') {
            refuseNotYetSupported(icol, "Meter changes are not supported yet!");
        } else if (ch == 'C') {
            refuseNotYetSupported(icol, "Clef changes are not supported yet!");
        } else if (ch == 'R') {
            refuseNotYetSupported(icol, "Repeats and double bars are not supported yet!");
        } else if (ch == 'V') {
            refuseNotYetSupported(icol, "Voltas are not supported yet!");
        } else if (ch == 'B') {
            // the second pass's bass-clef stem switch: nothing to check here
        } else if (ch == 'P') {
            refuseNotYetSupported(icol, "Page numbering is not supported yet!");
        } else if (ch == 'W') {
            refuseNotYetSupported(icol, "Minimum spaces are not supported yet!");
        } else if (ch == 'T') {
            refuseNotYetSupported(icol, "Titles are not supported yet!");
        } else if (ch == 'A') {
            refuseNotYetSupported(icol, "Options are not supported yet!");
        } else if (ch == 'K') {
            refuseNotYetSupported(icol, "Key changes and transpositions are not supported yet!");
        } else if (ch == '|') {
            scanBarLine();
        } else if (ch == '/') {
            scanLineEnd(isinblock1);
        } else if (ch == 'S') {
            refuseNotYetSupported(icol, "Numbers of systems and pages are not supported yet!");
        } else if (ch == 'L') {
            refuseNotYetSupported(icol, "Line, page and movement breaks are not supported yet!");
        } else if (ch == 'F') {
            refuseNotYetSupported(icol, "Turning off the room for figures is not supported yet!");
        } else if (ch == 'X') {
            refuseNotYetSupported(icol, "User shifts are not supported yet!");
        } else if (ch == 'I') {
            refuseNotYetSupported(icol, "MIDI settings are not supported yet!");
        } else if (ch == 'M') {
            refuseNotYetSupported(icol, "Macros are not supported yet!");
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
