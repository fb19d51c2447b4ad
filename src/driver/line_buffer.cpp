// Line fetch, macro playback and the character readers.
#include "driver/line_buffer.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/console.hpp"
#include "common/records/inbuff.hpp"
#include "common/stop.hpp"
#include "common/records/macro_state.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/pass2_state.hpp"
#include "driver/macros.hpp"

namespace zvk {

namespace {

// Puts the `length` characters of buftext after position `start` into the
// line; cells past the store's capacity read as blanks, which the line's
// own padding supplies.
void assignStoredText(Line& line, int start, int length) {
    using Store = decltype(inbuff.buftext);
    if (length > 0 && !Store::holds(start + 1)) {
        std::string text;
        text.reserve(static_cast<std::size_t>(length));
        for (int i = 1; i <= length; ++i) text.push_back(Store::holds(start + i) ? inbuff.buftext(start + i) : ' ');
        line.assign(text);
        return;
    }
    const int stored = std::min(length, Store::hi - start);
    const auto cells = inbuff.buftext.run(start + 1, stored);
    line.assign(std::string_view(cells.data(), cells.size()));
}

// One line of the macro being played; false after its last line.
bool playbackLine(Line& line) {
    const int n = commac.imacro;
    int start;
    if (c1ommac.iplayln == c1ommac.macbegln(n)) {
        start = c1ommac.macbegpos(n);
        c1ommac.iplaypos = c1ommac.macbegpos(n) - c1ommac.macbegcol(n);
    } else {
        if (c1ommac.iplayln > c1ommac.macendln(n)) {
            commac.playmacro = false;
            commac.macended = true;
            return false;
        }
        c1ommac.iplaypos += inbuff.lenline(c1ommac.iplayln - 1);
        start = c1ommac.iplaypos + 1;
    }
    const int end = c1ommac.iplayln == c1ommac.macendln(n)
                        ? c1ommac.macendpos(n)
                        : c1ommac.iplaypos + inbuff.lenline(c1ommac.iplayln);
    if (end < start) {
        line.assign(" ");
    } else {
        assignStoredText(line, start - 1, end - start + 1);
    }
    ++c1ommac.iplayln;
    return true;
}

enum class Pass { first, second };

// A line end that plays or records a macro, or finds no stored line left.
[[gnu::noinline]] bool readCharOffTheStore(Pass pass, Line& line, int& icolumn, char& readchq) {
    bool& endFlag = pass == Pass::first ? c1omget.inputend1 : comget.endinput;
    const bool got = read10(line, endFlag);
    if (!got && !commac.macended) return false;
    if (commac.macended) {
        commac.macended = false;
        icolumn = commac.icolsave;
        line = commac.linesave;
    } else {
        icolumn = 0;
        if (pass == Pass::first && !commac.playmacro) ++c1omget.nlineinp;
    }
    if (commac.recmacro) {
        int ndxmacend = 0;
        if (pass == Pass::first) {
            m1rec1(line, icolumn, ndxmacend);
        } else {
            mrec1(line, icolumn, ndxmacend);
        }
    }
    ++icolumn;
    readchq = line(icolumn);
    return true;
}

// The first character of the next stored line: the common line end, with
// no macro played or recorded. False, with nothing changed, when there is
// no stored line to hand out or a macro is about.
inline bool readCharFromStore(Pass pass, Line& line, int& icolumn, char& readchq) {
    if (commac.playmacro || commac.recmacro || commac.macended) return false;
    const int next = inbuff.inextln;
    if (next < 1 || next > inbuff.nbuflines) return false;
    const int length = inbuff.lenline(next);
    const int start = inbuff.ibufpos;
    inbuff.ibufpos = start + length;
    inbuff.inextln = next + 1;
    icolumn = 1;
    if (pass == Pass::first) ++c1omget.nlineinp;
    using Store = decltype(inbuff.buftext);
    if (length > 0 && start >= 0 && start + length <= Store::hi) {
        // The first character is taken from the store, so that copying the
        // text into the line is the last step.
        const char* text = &inbuff.buftext(start + 1);
        readchq = text[0];
        line.assign(std::string_view(text, static_cast<std::size_t>(length)));
    } else {
        assignStoredText(line, start, length);
        readchq = line(1);
    }
    return true;
}

}  // namespace

bool getbuf(Line& line) {
    if (inbuff.inextln < 1 || inbuff.inextln > inbuff.nbuflines) return false;
    const int length = inbuff.lenline(inbuff.inextln);
    assignStoredText(line, inbuff.ibufpos, length);
    inbuff.ibufpos += length;
    ++inbuff.inextln;
    return true;
}

void supplyClosingSlash() {
    const int last = inbuff.nbuflines;
    if (inbuff.ibufpos + 2 > kTextCapacity) {
        printl("Too many characters in input file");
        stop1();
    }
    inbuff.buftext(inbuff.ibufpos + 1) = ' ';
    inbuff.buftext(inbuff.ibufpos + 2) = '/';
    if (last >= 1 && inbuff.lenline(last) + 2 <= kLineColumns) {
        inbuff.lenline(last) = static_cast<std::int16_t>(inbuff.lenline(last) + 2);
        --inbuff.inextln;
        return;
    }
    if (last + 1 > kMaxInputLines) {
        printl("Too many lines in input file");
        stop1();
    }
    inbuff.lenline(last + 1) = 2;
    inbuff.nbuflines = last + 1;
}

bool read10(Line& line, bool& isinend) {
    if (commac.playmacro) return playbackLine(line);
    if (inbuff.inextln <= inbuff.nbuflines) return getbuf(line);
    isinend = true;
    return false;
}

bool g1etcharAtLineEnd(Line& line, int& icolumn, char& readchq) {
    if (readCharFromStore(Pass::first, line, icolumn, readchq)) return true;
    return readCharOffTheStore(Pass::first, line, icolumn, readchq);
}

bool getcharAtLineEnd(Line& line, int& icolumn, char& readchq) {
    if (readCharFromStore(Pass::second, line, icolumn, readchq)) return true;
    return readCharOffTheStore(Pass::second, line, icolumn, readchq);
}

}  // namespace zvk
