// Progress items, error report and error record.
#include "driver/report.hpp"

#include <charconv>
#include <cstring>
#include <fstream>
#include <string>

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/output_file.hpp"
#include "common/records/pass1_state.hpp"

namespace zvk {

// The item is built one place into the buffer, which leaves room to put a line end in front
// without moving the text.
void outbar(int ibardisp, int& ncolcons) {
    // "  Bar", a blank and the number's own columns, after a line end when
    // the item would pass column 79.
    char text[32];
    char* item = text + 1;
    std::memcpy(item, "  Bar ", 6);
    char* end = std::to_chars(item + 6, text + sizeof text, ibardisp).ptr;
    // nd counts the blank and the digits, so nd + 5 is the whole item. Bar 12 gives nd = 3 and 8
    // columns: from column 71 it ends at 79 and stays, from 72 it would reach 80 and moves to a
    // new line.
    const int nd = static_cast<int>(end - item) - 5;
    if (ncolcons + nd + 5 > 79) {
        *--item = '\n';
        ncolcons = nd + 5;
    } else {
        ncolcons += nd + 5;
    }
    const std::string_view shown(item, static_cast<std::size_t>(end - item));
    consoleAndLogWrite(shown);
}

int firstPassBar() { return c1omnotes.ibarcnt + a1ll.nbarblk - c1omnotes.ibaroff1 + 1; }

void outMultibarRest(int first, int last, int& ncolcons) {
    const std::string text = "\n Multibar rest, bars" + fmtInt(first, 4) + "-" + fmtInt(last, 4) + "\n";
    logWrite(text);
    consoleWrite(text);
    // The text ends its own line, so the column count starts again from zero.
    ncolcons = 0;
}

void writeErrorRecord(int lineShown) {
    OutputFile record(io().errRecordPath);
    // A record that cannot be opened is passed over silently, so that the error report itself
    // still appears.
    if (record.isOpen()) record.stream() << fmtInt(lineShown, 6) << '\n';
}

void errmsg(const Line& line, int icolumn, int ibarerr, std::string_view errtextq) {
    if (icolumn < 1) icolumn = 1;
    if (icolumn > kLineColumns) icolumn = kLineColumns;
    std::string shown;
    int k;
    // A column past 78 is shown from a window that starts at column 55 behind four characters of
    // "... ", so column c lands at place c - 50: column 100 is marked at 50.
    if (icolumn <= 78) {
        shown = line.cols(1, 78);
        k = icolumn;
    } else {
        shown = "... " + line.cols(55, kLineColumns);
        k = icolumn - 50;
    }
    consoleWrite("\n");

    const int n = c1omget.nlineinp;
    const int spliced = c1omget.ninclines;
    const int first = c1omget.lineincl;
    const int count = c1omget.nincllast;
    int barShown = ibarerr;
    int lineShown = n;
    if (spliced > 0 && n >= first && n <= first + count - 1) {
        barShown = 0;
        lineShown = n - first + 1;
        printl("ERROR in include file named above, description given below");
    } else if (spliced > 0) {
        // Ahead of the last include, its own lines have not yet shifted the numbering, so only
        // those of the other includes are taken off.
        lineShown = n > first + count - 1 ? n - spliced : n - (spliced - count);
    }
    writeErrorRecord(lineShown);

    // Whatever follows a "!" in the message is dropped; a message without one is shown whole.
    const std::size_t bang = errtextq.find('!');
    const std::string_view message = bang == std::string_view::npos ? errtextq : errtextq.substr(0, bang);
    const std::string report = "\n ERROR in line " + fmtNum(lineShown) + ", bar " + fmtNum(barShown) + " " +
                               std::string(message) + "\n";
    // The k blanks match the one blank printed before the shown text, so both marks stand exactly
    // over and under character k.
    const std::string above = std::string(static_cast<std::size_t>(k), ' ') + "v\n";
    const std::string below = std::string(static_cast<std::size_t>(k), ' ') + "^\n";
    consoleWrite(report);
    logWrite(report);
    consoleWrite(above);
    logWrite(above);
    consoleWrite(" " + shown + "\n");
    logWrite(" " + shown + "\n");
    consoleWrite(below);
    logWrite(below);
}

}  // namespace zvk
