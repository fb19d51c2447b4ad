// Macro commands of the first pass and the recording steps of both passes.
#include "driver/macros.hpp"

#include <algorithm>
#include <string>

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/inbuff.hpp"
#include "common/records/macro_state.hpp"
#include "common/records/pass1_state.hpp"
#include "common/stop.hpp"
#include "driver/line_buffer.hpp"
#include "driver/number_readers.hpp"
#include "driver/report.hpp"

namespace zvk {

namespace {

// Macro commands are checked here and turned into recordings, which hold no text, only the start
// and end of a stretch of the line buffer. setmac reads a command, puts its number in
// commac.imacro and then starts a playback, a recording or a skip. recordStep works on one line
// per call, and commac.recmacro carries an unfinished recording from line to line until ntindex
// finds the closing "M" outside inline TeX. Playback later reads the same stored lines again from
// the noted positions.
char charAt(std::string_view text, int pos) {
    return pos >= 1 && pos <= static_cast<int>(text.size()) ? text[static_cast<std::size_t>(pos - 1)] : ' ';
}

int findFrom(std::string_view text, char target, int from) {
    for (int i = std::max(from, 1); i <= static_cast<int>(text.size()); ++i) {
        if (text[static_cast<std::size_t>(i - 1)] == target) return i;
    }
    return 0;
}

// The bar a first-pass macro report shows.
int currentBar() { return c1omnotes.ibarcnt - c1omnotes.ibaroff1 + a1ll.nbarblk + 1; }

void recordStep(const Line& line, int icolumn, int& ndxmacend, MacroPass pass) {
    const int n = commac.imacro;
    const int current = inbuff.inextln - 1;
    // The line in hand is the last one fetched, and ibufpos already stands behind it. With ibufpos
    // 50 and a length of 20 the line starts after position 30, so column 5 is position 35.
    const int lineStart = inbuff.ibufpos - (current >= 1 ? inbuff.lenline(current) : 0);
    if (!commac.recmacro) {
        c1ommac.macbegpos(n) = lineStart + icolumn;
        c1ommac.macbegln(n) = current;
        c1ommac.macbegcol(n) = icolumn;
        commac.recmacro = true;
    }
    ndxmacend = 0;
    // Nothing is left to search on this line; the recording stays open and goes on with the next
    // one.
    if (icolumn >= kLineColumns) return;
    const std::string rest = line.cols(icolumn + 1, kLineColumns);
    if (rest.find('M') == std::string::npos) return;
    ndxmacend = ntindex(rest, 'M', kLineColumns - icolumn);
    if (ndxmacend == 0) return;
    // The index counts from the column after icolumn: from column 10, an index of 5 means column
    // 15.
    const int c = icolumn + ndxmacend;
    // Column 129 is never read: an "M" in column 128 has no blank after it.
    if (pass == MacroPass::first && (c >= kLineColumns || line(c + 1) != ' ')) {
        errmsg(line, std::min(c + 1, kLineColumns), currentBar(), "Improper macro termination!");
        stop1();
    }
    // The end position includes the "M" itself, so playback hands it out as well and setmac meets
    // it as a terminator.
    c1ommac.macendpos(n) = lineStart + c;
    c1ommac.macendln(n) = current;
    commac.recmacro = false;
}

bool isMacroCommandLetter(char c) { return c == 'R' || c == 'S' || c == 'P' || c == ' '; }

// Zero is left out, so a macro number cannot begin with 0.
bool isFirstDigit(char c) { return c >= '1' && c <= '9'; }

}  // namespace

// The noted positions stay in place; clearing imacdone is what makes isMacroRecorded deny them.
void resetMacroState() {
    commac.imacdone = 0;
    commac.recmacro = false;
    commac.playmacro = false;
    commac.macended = false;
}

void m1rec1(const Line& line, int icolumn, int& ndxmacend) { recordStep(line, icolumn, ndxmacend, MacroPass::first); }

void mrec1(const Line& line, int icolumn, int& ndxmacend) { recordStep(line, icolumn, ndxmacend, MacroPass::second); }

// Macro n has bit n of imacdone, so macro 3 is the value 8 and bit 0 stays unused. The range test
// comes first to keep the shift within the word.
bool isMacroRecorded(int n) { return n >= 1 && n <= kMaxMacros && ((commac.imacdone >> n) & 1) != 0; }

void markMacroRecorded(int n) {
    if (n >= 1 && n <= kMaxMacros) commac.imacdone |= 1 << n;
}

void startMacroPlayback(Line& line, int& icolumn) {
    commac.icolsave = icolumn;
    commac.linesave = line;
    icolumn = kLineColumns;
    commac.playmacro = true;
    // Standing on the first recorded line makes playbackLine begin at the recorded position
    // instead of the start of that line.
    c1ommac.iplayln = c1ommac.macbegln(commac.imacro);
}

bool skipSavedMacro(MacroPass pass, Line& line, int& icolumn, int& nlinesin) {
    int column = icolumn;
    int ndxmacend = 0;
    recordStep(line, column, ndxmacend, pass);
    while (commac.recmacro) {
        // Stored lines are taken directly, not through the character readers, which would run a
        // recording step of their own at the line end.
        if (!getbuf(line)) return false;
        ++nlinesin;
        // Column 0 makes the step search the whole line, from column 1.
        column = 0;
        recordStep(line, column, ndxmacend, pass);
    }
    // From column 10 with index 5 the "M" is in column 15 and the result is 16. The limit matters
    // in the second pass, where an "M" in column 128 is accepted.
    icolumn = std::min(column + ndxmacend + 1, kLineColumns);
    return true;
}

void setmac(Line& srclineq, int& icol1, int ibarcnt, int ibaroff1, int nbarblk, char& macchq, char& readchq,
            int ivx1, int& nlineinp) {
    const int ibar = ibarcnt - ibaroff1 + nbarblk + 1;
    const auto refuse = [&](const Line& line, int column, std::string_view text) {
        errmsg(line, column, ibar, text);
        stop1();
    };
    // An "M" in column 128 has nothing after it on its line.
    if (icol1 >= kLineColumns) refuse(srclineq, kLineColumns, "Improper macro termination!");
    g1etchar(srclineq, icol1, macchq);
    if (macchq == 'S' && ivx1 != 1) {
        consoleWrite("\n\n");
        consoleLine("*********WARNING*********");
        errmsg(srclineq, icol1, ibar, "\"MS...\" only put in parts by qelt2vbn if in voice #1!");
    }
    if (!isMacroCommandLetter(macchq)) refuse(srclineq, icol1, "Illegal character after \"M\" (macro)!");
    // A blank marks the terminating "M", which has no number and needs no further work here.
    if (macchq == ' ') return;
    const int letterColumn = icol1;
    // At the end of the input readchq would keep its old value; a blank makes the digit test below
    // refuse the command.
    if (!g1etchar(srclineq, icol1, readchq)) readchq = ' ';
    if (!isFirstDigit(readchq)) refuse(srclineq, icol1, "Must input number after \"MR\",\"MP\", or \"MS\"!");
    float value = 0.0f;
    readnum(srclineq, icol1, readchq, value);
    commac.imacro = nearestInt(value, "a macro number");
    if (readchq != ' ') refuse(srclineq, icol1, "Macro number must be followed by a blank!");
    if (macchq == 'P') {
        // This also refuses numbers outside the range, so playing needs no range test of its own.
        if (!isMacroRecorded(commac.imacro))
            refuse(srclineq, icol1 - 1, "Cannot play a macro that has not been recorded!");
        startMacroPlayback(srclineq, icol1);
        return;
    }
    if (commac.imacro < 1 || commac.imacro > kMaxMacros)
        refuse(srclineq, icol1 - 1, "Macro number not in range 1-20!");
    markMacroRecorded(commac.imacro);
    if (macchq == 'R') {
        int ndxmacend = 0;
        // Only the rest of this line is handled here; while recmacro stays set, the character
        // reader makes the next steps at each line end.
        m1rec1(srclineq, icol1, ndxmacend);
        return;
    }
    // Skipping overwrites the line and advances the count, so both are kept to report a missing
    // "M" at the command itself.
    const Line commandLine = srclineq;
    const int commandLineNumber = nlineinp;
    if (!skipSavedMacro(MacroPass::first, srclineq, icol1, nlineinp)) {
        nlineinp = commandLineNumber;
        refuse(commandLine, letterColumn, "The input ends before the terminating \"M\" of this saved macro!");
    }
}

int ntindex(std::string_view text, char target, int nscan) {
    text = text.substr(0, static_cast<std::size_t>(std::clamp(nscan, 0, static_cast<int>(text.size()))));
    int ndx = findFrom(text, target, 1);
    const int bs = findFrom(text, '\\', 1);
    // Without a backslash before the first target, that target cannot lie inside TeX.
    if (bs == 0 || ndx == 0 || bs > ndx) return ndx;
    const int last = lenstr(text, nscan);
    bool intex = true;
    for (int i = bs + 1; i <= last; ++i) {
        if (i == ndx) {
            if (!intex) return ndx;
            ndx = findFrom(text, target, i + 1);
            if (ndx == 0) return 0;
            continue;
        }
        if (intex) {
            if (charAt(text, i) == '\\' && charAt(text, i + 1) == ' ') intex = false;
        } else if (charAt(text, i) == ' ' && charAt(text, i + 1) == '\\') {
            intex = true;
        }
    }
    return 0;
}

}  // namespace zvk
