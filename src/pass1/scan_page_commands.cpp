// Page size, header and lower texts, titles, systems and pages, page
// numbering, minimum bar space and figure room in the first pass.
#include "pass1/scan_page_commands.hpp"

#include <string>

#include "common/capacities.hpp"
#include "common/format.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/macro_state.hpp"
#include "common/records/pass1_state.hpp"
#include "driver/line_buffer.hpp"
#include "driver/number_readers.hpp"
#include "pass1/scan_support.hpp"
#include "pass1/score_header.hpp"

namespace zvk {

namespace {

constexpr int kTitleInstrumentBit = 1;  // "Ti"
constexpr int kTitleMainBit = 2;        // "Tt"
constexpr int kTitleComposerBit = 4;    // "Tc"
constexpr int kMaxPageNumber = 999;     // the widest page number the page header takes

// The voice 1 of staff 1 has read no note in this block yet.
bool atBlockStart() { return a1ll.iv1 == 1 && c1ommvl.ivx1 == 1 && a1ll.nnotes1(1) == 0; }

// The rest of the line is ignored and the next input line, the command's
// text, is skipped. When no line is left for the text (the input, or the
// macro being played, ends first) the text is blank: the end is then met
// by the next read as at any other symbol.
void skipTextLine() {
    scanCol() = kLineColumns;
    Line text;
    bool noneLeft = false;
    const bool fromMacro = commac.playmacro;
    if (read10(text, noneLeft)) {
        if (!fromMacro) ++c1omget.nlineinp;
        return;
    }
    if (commac.macended) {
        // Reading goes on after the command that played the macro.
        commac.macended = false;
        scanCol() = commac.icolsave;
        scanLine() = commac.linesave;
    }
}

// The dimension after "w", "l" or "h", its first character just read, in
// whole points.
int readDimension() {
    char unit = ' ';
    const float value = scanNumber(unit);
    float points = 0.0f;
    if (unit == ' ' || unit == 'p') {
        points = value + 0.5f;
    } else if (unit == 'i') {
        points = value * 72.0f + 0.5f;
    } else if (unit == 'm') {
        points = value / 25.4f * 72.0f + 0.5f;
    } else {
        scanError(scanCol(), "Illegal unit; must be \"p\",\"i\",or\"m\"!");
    }
    const int whole = truncInt(points, "a page dimension");
    if (whole < 1) scanError(scanCol(), "Page width or height must be at least 1 point!");
    return whole;
}

// A number item of "S" after its letter (just read): a blank gives 0.
int countItem(const char* message, char& after) {
    const char first = nextInLine();
    if (!isOneOf(first, "123456789 ")) scanError(scanCol(), message);
    if (first == ' ') {
        after = ' ';
        return 0;
    }
    return nearestInt(scanNumber(after), "a number of the \"S\" symbol");
}

}  // namespace

void scanPageText(char letter) {
    const int letterCol = scanCol();
    if (letter != 'w' && !atBlockStart()) scanError(scanCol(), "\"h\" and \"l\" are only allowed at beginning of block!");
    const char next = nextInLine();
    if (!isOneOf(next, "0123456789.+- ")) scanError(scanCol(), "Illegal character after \"l\", \"w\", or \"h\"!");
    if (letter == 'h') c1omget.hdrgiven = true;
    if (next == ' ' || next == '+' || next == '-') {
        if (next != ' ') {
            if (letter != 'h') scanError(scanCol(), "\"+\" or \"-\" not permitted here!");
            if (!isOneOf(nextInLine(), "123456789")) scanError(scanCol(), "There must be a digit here!");
        }
        if (letter == 'w') scanError(scanCol(), "Symbol \"w\" (width) must be followed by a digit!");
        if (letterCol != 1) scanError(scanCol() - 1, "\"h\" or \"l\" must be first character in line!");
        skipTextLine();
        return;
    }
    if (c1omnotes.ibarcnt != 0) scanError(scanCol(), "Symbol must go at top of first input block!");
    const int points = readDimension();
    if (letter == 'h') {
        compage.pageht1 = static_cast<float>(points);
    } else {
        compage.pagewid1 = static_cast<float>(points);
    }
}

void scanTitle() {
    const char kind = nextInLine();
    if (kind == 'i') {
        c1omget.ititlines |= kTitleInstrumentBit;
    } else if (kind == 't') {
        c1omget.ititlines |= kTitleMainBit;
    } else if (kind == 'c') {
        c1omget.ititlines |= kTitleComposerBit;
    } else {
        scanError(scanCol(), "Must put \"i\", \"t\", or \"c\" after \"T\"!");
    }
    skipTextLine();
}

void scanSystems() {
    const int symbolCol = scanCol();
    const Line symbolLine = scanLine();
    if (c1omnotes.ibarcnt != 0) scanError(scanCol(), "\"S\" can only be in first input block!");
    char after = ' ';
    compage.nsyst = countItem("A digit must follow \"S\"!", after);
    while (after != ' ') {
        if (after == 'P') {
            compage.npages = countItem("Must have a number here!", after);
        } else if (after == 'm') {
            commus.musicsize = countItem("Must have a number here!", after);
            c1omnotes.hdwidth1 = commus.wheadfac * static_cast<float>(commus.musicsize);
        } else {
            scanError(scanCol(), "Illegal character in \"S\" symbol!");
        }
    }
    // The counts and the size must pass the header's tests.
    for (const std::string& fault : {pagesAgainstSystemsFault(compage.npages, compage.nsyst),
                                     musicSizeFault(commus.musicsize), pageCountFault(compage.npages, compage.nsyst)}) {
        if (!fault.empty()) scanErrorOn(symbolLine, symbolCol, fault);
    }
}

void scanPageNumbering() {
    if (!(c1ommvl.ivx1 == 1 && a1ll.nnotes1(1) == 0)) scanError(scanCol(), "Only allowed at beginning of block!");
    int pageNumber = 0;
    char ch = nextInLine();
    while (ch == 'l' || ch == 'r' || isDigitChar(ch)) {
        if (isDigitChar(ch)) {
            pageNumber = 10 * pageNumber + (ch - '0');
            if (pageNumber > kMaxPageNumber) scanError(scanCol(), "Page number must be at most 999!");
        }
        ch = nextInLine();
    }
    if (ch == ' ') return;
    if (ch != 'c') scanError(scanCol(), "Only \"l\",\"r\",\"c\" or digit allowed after \"P\"!");
    const char first = nextInLine();
    if (first == ' ') return;
    // The text runs to the closing quote, or without quotes to the next
    // blank; the second pass keeps it whole or not at all.
    const int textCol = scanCol();
    const bool quoted = first == '"';
    const int from = quoted ? textCol + 1 : textCol;
    int to = from;
    while (to <= (quoted ? kLineColumns - 1 : kLineColumns) && scanLine()(to) != (quoted ? '"' : ' ')) ++to;
    if (quoted && to > kLineColumns - 1) scanError(textCol, "Missing close quote after page number command (P)!");
    if (to > kLineColumns) scanError(textCol, "No blank after page header text in this line!");
    if (to - from > kPageHeadColumns) scanError(textCol, "Page header text can have at most 60 characters!");
    scanCol() = to;
}

void scanMinimumSpace() {
    if (!isOneOf(nextInLine(), ".0123456789")) scanError(scanCol(), "Expected a number to start here!");
    char after = ' ';
    const float value = scanNumber(after);
    c1omnotes.wspbar1(c1omnotes.ibarcnt + a1ll.nbarblk + 1) = value;
}

void scanNoFigureRoom() { compage.figspace = false; }

}  // namespace zvk
