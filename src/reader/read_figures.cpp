// Reading figured-bass figures in the second pass: the figure line of the voice and the figure lists.
#include "reader/read_figures.hpp"

#include <string>

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/stop.hpp"
#include "common/table.hpp"
#include "driver/line_buffer.hpp"
#include "driver/number_readers.hpp"
#include "reader/attachment_note.hpp"
#include "reader/note_primitives.hpp"

namespace zvk {

namespace {

// Turns each figure symbol into one entry of a figure line. readFigureItem picks the line and its
// next free entry, and getfig fills that entry through references: the time, the text and an
// optional vertical offset. An ordinary figure also sets its note's flag, while a floating one
// stores a time offset. getfig raises the line's count itself, so the entry number has to be
// worked out before the call.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void badFloatingFigure() {
    printl("A floating figure needs a count digit and a duration digit after \"x\"");
    stop1();
}

// Figure line of the voice: 1 for voice 1, 2 for the one other voice that may carry figures.
int figureLine(int ivx) {
    if (ivx == 1) return 1;
    if (comfig.ivxfigb == 0) {
        comfig.ivxfigb = ivx;
    } else if (comfig.ivxfigb != ivx) {
        consoleWrite("\n");
        consoleLine("Figures not allowed in >1 voice above first");
        stopAfterFailure();
    }
    return 2;
}

}  // namespace

void getfig(int& ifigdt, char figchq, Line& line, int& iccol, int& lfignote, int& itfigtm, int itimev,
            int lennote, std::string& figtextq, int& ifigup, int& nfig) {
    ++nfig;
    ifigup = 0;
    ifigdt = 0;
    char ch = figchq;
    if (figchq == 'x') {
        char countq = ' ';
        char codeq = ' ';
        if (!getchar(line, iccol, countq) || !getchar(line, iccol, codeq)) return;
        if (!isDigit(countq) || !isDigit(codeq)) badFloatingFigure();
        // A digit that is no duration code is refused by ifnodur.
        ifigdt = (countq - '0') * ifnodur(codeq - '0', 'x');
        if (!getchar(line, iccol, ch)) return;
    } else {
        lfignote = 1;
    }
    // Subtracting lennote goes back to the note's start: with itimev 48 and lennote 16 a figure
    // falls at 32, and a floating offset of 8 puts it at 40.
    itfigtm = itimev + ifigdt - lennote;

    std::string text(1, ch);
    for (;;) {
        if (!getchar(line, iccol, ch)) break;
        if (ch == ' ' || ch == '+') break;
        text += ch;
    }
    figtextq = padTo(text, kFigureText);
    if (ch == '+') {
        // readnum starts at the column it is given, so the "+" is stepped over first.
        ++iccol;
        float value = 0.0f;
        readnum(line, iccol, ch, value);
        ifigup = nearestInt(value, "a figure's vertical offset");
    }
}

void readFigureItem(char first, int ip) {
    const int ivx = commvl.ivx;
    requireNoteRead(ip, "A figure");
    const int k = figureLine(ivx);
    const int n = comfig.nfig(k) + 1;
    if (n > kFiguresPerLine) tableOverflow("itfigtm", n, 1, kFiguresPerLine);
    getfig(comgrace.ifigdt(k, n), first, all.srclineq, all.iccol, all.lfignote(k, ip), comfig.itfigtm(k, n),
           all.itimev(ivx), all.lennote(ivx, ip), comfig.figtextq(k, n), comfig.ifigup(k, n), comfig.nfig(k));
}

}  // namespace zvk
