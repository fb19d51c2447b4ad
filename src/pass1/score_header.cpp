// Reading and checking the score header in the first pass.
#include "pass1/score_header.hpp"

#include <string>
#include <string_view>

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/inbuff.hpp"
#include "common/records/pass1_state.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"
#include "driver/header_lines.hpp"
#include "driver/number_readers.hpp"
#include "driver/report.hpp"

namespace zvk {

namespace {

// Turns the stored header lines into a HeaderFields and parts of c1omget, stopping the run at the
// first fault. g1etset leads: it passes over leading comments and an optional TeX block, reads the
// numbers through one shared line and column, checks them, then takes instrument names, clefs and
// output directory from lines of their own. The order is that of the input, since a step starts
// where the one before it left the line. The fault functions that return a text leave the stopping
// to their caller.
constexpr std::string_view kClefSymbols = "brnamstf01234567";
constexpr int kMaxStavesPerInstrument = 9;

[[noreturn]] void refuseHeader(const std::string& message) {
    printl(message);
    stop1();
}

[[noreturn]] void reportAt(const Line& line, int column, const char* message) {
    errmsg(line, column, 0, message);
    stop1();
}

// Reads a header number and rounds it to the nearest integer.
int readInteger(Line& line, int& icolumn) {
    return nearestInt(readin(line, icolumn, c1omget.nlineinp), "a header number");
}

// The next line that is not a "%" comment, each fetched line counted.
void fetchNonComment(Line& line) {
    // The line passed in is overwritten before any test, so a caller must have finished with it.
    do {
        fetchHeaderLine(line);
        ++c1omget.nlineinp;
    } while (line(1) == '%');
}

void skipTexBlock(Line& line) {
    do {
        fetchHeaderLine(line);
        ++c1omget.nlineinp;
        // Tested before the look for the closing mark, so the loop cannot run on past the stored
        // lines when no "---" follows.
        if (inbuff.inextln > inbuff.nbuflines) {
            consoleLine("You did not terminate type 0 TeX input with \"---\"");
            stop1();
        }
    } while (line.cols(1, 3) != "---");
}

// Two forms are read. A positive count gives the first instrument all the staves left over: 5
// staves and 3 instruments become 3, 1, 1. A negative count is followed by one staff count per
// instrument: -2, 2, 3 also describes 5 staves.
void readStaffCounts(Line& line, int& icolumn, HeaderFields& h) {
    h.noinst = readInteger(line, icolumn);
    if (h.noinst > 0) {
        // Keeps the first instrument's share at 1 or more, and the loop below within the number of
        // staves.
        if (h.noinst > h.nstaves) refuseHeader("Error in input file: more instruments than staves");
        c1omget.nstafinst(1) = h.nstaves - h.noinst + 1;
        for (int i = 2; i <= h.noinst; ++i) c1omget.nstafinst(i) = 1;
        if (c1omget.nstafinst(1) > kMaxStavesPerInstrument)
            refuseHeader("Error in input file: an instrument can have at most 9 staves");
        return;
    }
    h.noinst = -h.noinst;
    if (h.noinst == 0) refuseHeader("Error in input file: there must be at least one instrument");
    if (h.noinst > h.nstaves) refuseHeader("Error in input file: more instruments than staves");
    int total = 0;
    for (int i = 1; i <= h.noinst; ++i) {
        const int count = readInteger(line, icolumn);
        if (count < 1 || count > kMaxStavesPerInstrument)
            refuseHeader("Error in input file: an instrument must have 1 to 9 staves");
        c1omget.nstafinst(i) = count;
        total += count;
    }
    // Each count was in range by itself; only the sum shows whether every staff belongs to an
    // instrument.
    if (total != h.nstaves)
        refuseHeader("Error in input file: the staves of the instruments do not add up to the number of staves");
}

// Values that later arithmetic depends on.
void checkNumbers(const HeaderFields& h) {
    if (h.mtrnum < 1 || h.mtrden < 1)
        refuseHeader("Error in input file: meter numerator and denominator must be at least 1");
    if (h.xpickup < 0.0f) refuseHeader("Error in input file: the pickup cannot be negative");
    // The same test serves the "S" command, so its limits stay in one place.
    const std::string counts = pageCountFault(h.npages, h.nsyst);
    if (!counts.empty()) refuseHeader(counts);
    if (h.keysig < -kMaxKeyAccidentals || h.keysig > kMaxKeyAccidentals)
        refuseHeader("Error in input file: the key signature must lie from -7 to 7");
    if (c1omget.sysindent1 < 0.0f || c1omget.sysindent1 >= 1.0f)
        refuseHeader("Error in input file: the indentation must be at least 0 and less than 1");
}

// The names are not kept here; one line per instrument is passed over so that the next fetch gives
// the clef line. Comment lines in between do not count.
void skipInstrumentNames(Line& line, int noinst) {
    for (int i = 1; i <= noinst; ++i) fetchNonComment(line);
}

bool readClefLine(Line& line, int nstaves) {
    fetchNonComment(line);
    for (int k = 1; k <= nstaves; ++k) {
        if (kClefSymbols.find(line(k)) == std::string_view::npos)
            reportAt(line, k, "There should be a clef symbol here!");
    }
    // Catches a clef line with more symbols than staves: with 3 staves, "bttt" passes the loop and
    // is refused at column 4.
    if (line(nstaves + 1) != ' ') reportAt(line, nstaves + 1, "There should be a blank here!");
    return line(1) == 't';
}

void checkOutputDirectory(Line& line) {
    fetchNonComment(line);
    // Stands when the line has no blank at all; otherwise p becomes the column before the first
    // blank, 4 for "out/".
    int p = kLineColumns;
    for (int c = 1; c <= kLineColumns; ++c) {
        if (line(c) == ' ') {
            p = c - 1;
            break;
        }
    }
    const char last = line(p);
    if (p < 1 || (last != '/' && last != ':' && last != '\\'))
        reportAt(line, p < 1 ? 1 : p, "Last character of pathname is not \"/\",\":\", or \"\\\"!");
    if (p > kMaxOutPath) reportAt(line, kMaxOutPath + 1, "The output directory can have at most 39 characters!");
}

}  // namespace

std::string pagesAgainstSystemsFault(int npages, int nsyst) {
    return nsyst < npages ? "Error in input file: npages > nsyst" : "";
}

std::string musicSizeFault(int musicsize) {
    if (musicsize == 16 || musicsize == 20 || musicsize == 24 || musicsize == 29) return "";
    return "Musicsize must be 16, 20, 24, or 29";
}

std::string pageCountFault(int npages, int nsyst) {
    if (npages < 0) return "Error in input file: npages cannot be negative";
    if (nsyst < 1) return "Error in input file: nsyst must be at least 1";
    if (npages > kMaxPages) return "Error in input file: at most 40 pages are possible";
    // With npages 0 this limit does not apply, because nsyst then counts bars per system, not
    // systems.
    if (npages > 0 && nsyst > kMaxSystems) return "Error in input file: at most 127 systems are possible";
    return "";
}

HeaderFields g1etset() {
    HeaderFields h;
    Line line;
    int icolumn = 0;

    // Starts at 1 to count the fetch just below, which has no increment of its own.
    c1omget.nlineinp = 1;
    fetchHeaderLine(line);
    while (line(1) == '%') {
        fetchHeaderLine(line);
        ++c1omget.nlineinp;
    }
    if (line.cols(1, 3) == "---") {
        skipTexBlock(line);
        // Leaves the column at the end of the closing "---" line, so that its dashes are not read
        // as the first number.
        icolumn = kLineColumns;
    }

    h.nstaves = readInteger(line, icolumn);
    // Must come before readStaffCounts, which uses the number of staves as the bound for its table
    // of instruments.
    if (h.nstaves > kMaxStaves) {
        consoleLine("Number of voices cannot exceed" + fmtInt(kMaxStaves, 3));
        stop1();
    }
    if (h.nstaves < 1) refuseHeader("Error in input file: there must be at least one staff");
    readStaffCounts(line, icolumn, h);

    h.mtrnum = readInteger(line, icolumn);
    h.mtrden = readInteger(line, icolumn);
    h.mtrnump = readInteger(line, icolumn);
    h.mtrdenp = readInteger(line, icolumn);
    h.xpickup = readin(line, icolumn, c1omget.nlineinp);
    h.keysig = readInteger(line, icolumn);
    h.npages = readInteger(line, icolumn);
    h.nsyst = readInteger(line, icolumn);
    h.musicsize = readInteger(line, icolumn);
    c1omget.sysindent1 = readin(line, icolumn, c1omget.nlineinp);

    // Comes before checkNumbers, so it decides the message when several faults meet: 3 pages with
    // 0 systems is reported as npages > nsyst, not as too few systems.
    const std::string order = pagesAgainstSystemsFault(h.npages, h.nsyst);
    if (!order.empty()) {
        consoleLine(order);
        stop1();
    }
    const std::string size = musicSizeFault(h.musicsize);
    if (!size.empty()) refuseHeader(size);
    checkNumbers(h);

    skipInstrumentNames(line, h.noinst);
    h.lclefgap = readClefLine(line, h.nstaves);
    checkOutputDirectory(line);
    return h;
}

}  // namespace zvk
