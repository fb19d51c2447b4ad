// Figures in the first pass: their place, floating figures, characters and
// vertical offset, and the one figure voice besides voice 1.
#include "pass1/scan_figures.hpp"

#include "common/records/constant_tables.hpp"
#include "common/records/pass1_state.hpp"
#include "driver/number_readers.hpp"
#include "pass1/scan_list_limits.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

namespace {

// A floating figure: "x", a count digit, a duration code and at least one
// figure character.
constexpr int kFloatingFigureMinimum = 4;
constexpr const char* kDurationCodes = "01234689";

bool hasTimeForFigure() {
    if (a1ll.itimeblk(c1ommvl.ivx1) != 0) return true;
    return a1ll.firstblk && a1ll.lenpick != 0 && a1ll.lenbar != a1ll.lenpick;
}

void checkFloatingFigure() {
    const Line& line = a1ll.srclineq;
    const int x = scanCol();
    int blank = x;
    while (blank <= kLineColumns && line(blank) != ' ') ++blank;
    if (blank - x < kFloatingFigureMinimum) scanError(blank, "Cannot have a blank here in floating figure!");
    if (!isDigitChar(line(x + 1))) scanError(x + 1, "Count of floating figure must be a digit!");
    if (!isOneOf(line(x + 2), kDurationCodes))
        scanError(x + 2, "Floating figure needs a note-length code (0,1,2,3,4,6,8,9) here!");
}

// "+" just read: the vertical offset, which ends the figure.
void verticalOffset() {
    if (!isOneOf(nextInLine(), "123456789")) scanError(scanCol(), "Integer for vertical offset expected here!");
    char after = ' ';
    float offset = 0.0f;
    readnum(a1ll.srclineq, scanCol(), after, offset);
    if (after != ' ') scanError(scanCol(), "Vertical offset must terminate figure!");
}

}  // namespace

void checkFigureVoice(int icolumn) {
    const int ivx = c1ommvl.ivx1;
    if (ivx == 1) return;
    if (c1omget.ivxfigb1 == 0) c1omget.ivxfigb1 = ivx;
    if (c1omget.ivxfigb1 != ivx) scanError(icolumn, "Figures not allowed in >1 voice above first!");
}

void scanFigure(char first, int& lfigon1) {
    if (!hasTimeForFigure()) scanError(scanCol(), "Cannot put figure before first note in block!");
    checkFigureVoice(scanCol());
    countFigure(scanCol());
    if (first == 'x') checkFloatingFigure();
    if (compage.figspace) lfigon1 = 1;
    for (char ch = nextInLine(); ch != ' '; ch = nextInLine()) {
        if (ch == '+') {
            verticalOffset();
            return;
        }
        if (!isOneOf(ch, "0123456789#-nx_.:")) scanError(scanCol(), "Illegal character in figure!");
    }
}

}  // namespace zvk
