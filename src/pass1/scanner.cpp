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
#include "pass1/note_count.hpp"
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

namespace {

// Reads symbols: one, or with `wholeBlock` one after another until the
// block or the input ends (as calling g1etnote again and again would).
void scanSymbols(bool& isinblock1, int& lfigon1, bool& isoptim, bool wholeBlock) {
    int pairState = 0;  // set by a "." or "," standing alone, for the next note
    // After each symbol: stop, or read the next one as a new call would.
    const auto symbolDone = [&] {
        if (!wholeBlock || !isinblock1 || c1omget.inputend1) return true;
        pairState = 0;
        return false;
    };
    for (;;) {
        char ch = ' ';
        if (!g1etchar(a1ll.srclineq, a1ll.icol1, ch)) {
            if (c1omget.inputend1 && endOfInput()) continue;
            if (symbolDone()) return;
            continue;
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
                if (symbolDone()) return;
                continue;
            }
        }
        switch (ch) {
            case 'a': case 'b': case 'c': case 'd': case 'e': case 'f': case 'g': case 'r':
                if (scanPlainNote(ch)) {
                    // A plain note neither ends the block nor reaches the end of the input.
                    if (!wholeBlock) return;
                    continue;
                }
                scanNote(ch, 0, lfigon1);
                break;
            case 'z':
                scanChordNote();
                break;
            case 'G':
                scanGrace();
                break;
            case '\\':
                scanLiteral();
                break;
            case 'o':
                scanOrnament();
                break;
            case 's': case 't': case '(': case ')': case '{': case '}':
                scanSlur(ch);
                break;
            case '?':
                scanArpeggio();
                break;
            case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
            case '#': case '-': case 'n': case 'x': case '_':
                scanFigure(ch, lfigon1);
                break;
            case '[':
                scanBeamStart();
                break;
            case ']':
                scanBeamEnd();
                break;
            case 'D':
                scanDynamic();
                break;
            case 'l': case 'h': case 'w':
                scanPageText(ch);
                break;
            case 'm':
                scanMeterChange();
                break;
            case 'C':
                scanClefChange();
                break;
            case 'R':
                scanRepeat();
                break;
            case 'V':
                scanVolta();
                break;
            case 'B':
                // the second pass's bass-clef stem switch: nothing to check here
                break;
            case 'P':
                scanPageNumbering();
                break;
            case 'W':
                scanMinimumSpace();
                break;
            case 'T':
                scanTitle();
                break;
            case 'A':
                scanOptions(isoptim);
                break;
            case 'K':
                scanKeyChange();
                break;
            case '|':
                scanBarLine();
                break;
            case '/':
                scanLineEnd(isinblock1);
                break;
            case 'S':
                scanSystems();
                break;
            case 'L':
                scanForcedBreak();
                break;
            case 'F':
                scanNoFigureRoom();
                break;
            case 'X':
                scanUserShift();
                break;
            case 'I':
                scanMidiCommand();
                break;
            case 'M':
                scanMacroCommand();
                break;
            case '.': case ',':
                pairState = scanPairMark(ch);
                continue;
            default:
                scanErrorWithCode(icol, "This character is not allowed here!", ch);
        }
        if (symbolDone()) return;
    }
}

}  // namespace

void g1etnote(bool& isinblock1, int& lfigon1, bool& isoptim) { scanSymbols(isinblock1, lfigon1, isoptim, false); }

void g1etblock(bool& isinblock1, int& lfigon1, bool& isoptim) { scanSymbols(isinblock1, lfigon1, isoptim, true); }

}  // namespace zvk
