// The second pass's reading of the score header.
#include "reader/score_header2.hpp"

#include <algorithm>

#include "common/capacities.hpp"
#include "common/format.hpp"
#include "common/records/scratch_units.hpp"
#include "common/text.hpp"
#include "driver/header_lines.hpp"
#include "driver/number_readers.hpp"

namespace zvk {

namespace {

// The next stored line that is not a "%" comment.
void fetchNonComment(Line& line) {
    // The body runs before the test, so what the line held on entry is dropped. Only column 1
    // decides: a "%" further along stays part of the text.
    do {
        fetchHeaderLine(line);
    } while (line(1) == '%');
}

bool opensTexBlock(const Line& line) { return line.cols(1, 3) == "---"; }

// The lines between the two "---" lines, each written whole (128 columns).
void copyTexBlock(Line& line) {
    headerTexFile.open();
    // Only a second "---" line ends the loop. That line is not written, and it is still in `line`
    // on return, so the caller has to move past it.
    for (;;) {
        fetchHeaderLine(line);
        if (opensTexBlock(line)) return;
        headerTexFile.write(line.str());
    }
}

int readInteger(Line& line, int& icolumn, int& nlines) {
    return nearestInt(readin(line, icolumn, nlines), "a header number");
}

// The first `width` columns of the line, or more when its text is longer.
std::string keptWhole(const Line& line, int width, int textEnd) {
    // substr stops at the end of the string, so a line shorter than the count is no error. With
    // width 40 and a text of 52 columns, 52 are kept.
    return line.str().substr(0, static_cast<std::size_t>(std::max(width, textEnd)));
}

}  // namespace

void getset(int& nstaves, int& ninsthdr, int& metnum, int& metden, int& metnump, int& metdenp,
            float& xpickup, int& npagehdr, int& nsyshdr, int& msizept, float& sysindent,
            bool& ishdrtex, decltype(Comtop::instnamq)& instnamq,
            decltype(Comclefq::clefsymq)& clefsymq, decltype(All::sepstaff)& sepstaff,
            std::string& outpathq, int& lenoutpath, int& keyhdr) {
    Line line;
    fetchNonComment(line);
    ishdrtex = opensTexBlock(line);
    int icolumn = 0;
    if (ishdrtex) {
        copyTexBlock(line);
        // The buffer still holds the closing "---". A column at the line's end makes the number
        // reader go on to the next line instead of reading the dashes.
        icolumn = kLineColumns;
    } else if (headerTexFile.isOpen()) {
        headerTexFile.close();
    }

    int nlines = 0;  // lines fetched by the number reader
    // The header's numbers have no labels and are known by position alone, so these reads must
    // keep their order.
    nstaves = readInteger(line, icolumn, nlines);
    ninsthdr = readInteger(line, icolumn, nlines);
    // A count of zero or less means that the staves of each instrument follow: -2 and then 1 3
    // gives two instruments with one and three staves. These counts stand before the meter, so
    // they are read here.
    if (ninsthdr <= 0) {
        ninsthdr = -ninsthdr;
        for (int i = 1; i <= ninsthdr; ++i) comnvi.nstinst(i) = readInteger(line, icolumn, nlines);
    } else {
        // The first instrument takes all staves beyond one for each of the others: 5 staves and 3
        // instruments give 3, 1, 1.
        comnvi.nstinst(1) = nstaves - ninsthdr + 1;
        for (int i = 2; i <= ninsthdr; ++i) comnvi.nstinst(i) = 1;
    }
    for (int i = 1; i <= ninsthdr; ++i) {
        comnvi.nstcur(i) = comnvi.nstinst(i);
        comnvi.instorig(i) = i;
    }
    metnum = readInteger(line, icolumn, nlines);
    metden = readInteger(line, icolumn, nlines);
    metnump = readInteger(line, icolumn, nlines);
    metdenp = readInteger(line, icolumn, nlines);
    xpickup = readin(line, icolumn, nlines);
    keyhdr = readInteger(line, icolumn, nlines);
    npagehdr = readInteger(line, icolumn, nlines);
    nsyshdr = readInteger(line, icolumn, nlines);
    msizept = readInteger(line, icolumn, nlines);
    sysindent = readin(line, icolumn, nlines);

    for (int i = 1; i <= ninsthdr; ++i) {
        fetchNonComment(line);
        instnamq(i) = keptWhole(line, kNameColumns, lenstr(line.str()));
    }

    fetchNonComment(line);
    int k = 0;
    int total = 0;
    for (int i = 1; i <= ninsthdr; ++i) {
        total += comnvi.nstinst(i);
        for (int s = 1; s <= comnvi.nstinst(i); ++s) {
            // k counts staves through all instruments and is also the column of the staff's clef.
            // total is the last staff of instrument i, so counts of 2 and 1 give '|', '&', '&'.
            ++k;
            clefsymq(k) = line(k);
            sepstaff(k) = k == total ? '&' : '|';
        }
    }

    fetchNonComment(line);
    const std::size_t blank = line.str().find(' ');
    // The path ends before its first blank, or fills the line when there is none. The string may
    // be longer than this length because of its padding.
    lenoutpath = blank == std::string::npos ? kLineColumns : static_cast<int>(blank);
    outpathq = keptWhole(line, kOutPathColumns, lenoutpath);
}

}  // namespace zvk
