// Macro recording steps and the inline-TeX-aware search.
#include "driver/macros.hpp"

#include "common/records/inbuff.hpp"
#include "common/records/macro_state.hpp"
#include "common/records/pass1_state.hpp"
#include "common/stop.hpp"
#include "driver/report.hpp"

namespace zvk {

namespace {

char charAt(std::string_view text, int pos) {
    return pos >= 1 && pos <= static_cast<int>(text.size()) ? text[static_cast<std::size_t>(pos - 1)] : ' ';
}

int findFrom(std::string_view text, char target, int from) {
    for (int i = from; i <= static_cast<int>(text.size()); ++i) {
        if (text[static_cast<std::size_t>(i - 1)] == target) return i;
    }
    return 0;
}

void recordStep(const Line& line, int icolumn, int& ndxmacend, bool checkTermination) {
    const int n = commac.imacro;
    const int current = inbuff.inextln - 1;
    const int lineStart = inbuff.ibufpos - (current >= 1 ? inbuff.lenline(current) : 0);
    if (!commac.recmacro) {
        c1ommac.macbegpos(n) = lineStart + icolumn;
        c1ommac.macbegln(n) = current;
        c1ommac.macbegcol(n) = icolumn;
        commac.recmacro = true;
    }
    ndxmacend = 0;
    if (icolumn >= kLineColumns) return;
    const std::string rest = line.cols(icolumn + 1, kLineColumns);
    if (rest.find('M') == std::string::npos) return;
    ndxmacend = ntindex(rest, 'M', kLineColumns - icolumn);
    if (ndxmacend == 0) return;
    const int c = icolumn + ndxmacend;
    if (checkTermination && (c >= kLineColumns || line(c + 1) != ' ')) {
        errmsg(line, c >= kLineColumns ? kLineColumns : c + 1,
               c1omnotes.ibarcnt - c1omnotes.ibaroff1 + a1ll.nbarblk + 1, "Improper macro termination!");
        stop1();
    }
    c1ommac.macendpos(n) = lineStart + c;
    c1ommac.macendln(n) = current;
    commac.recmacro = false;
}

}  // namespace

void m1rec1(const Line& line, int icolumn, int& ndxmacend) { recordStep(line, icolumn, ndxmacend, true); }

void mrec1(const Line& line, int icolumn, int& ndxmacend) { recordStep(line, icolumn, ndxmacend, false); }

int ntindex(std::string_view text, char target, int nscan) {
    int ndx = findFrom(text, target, 1);
    const int bs = findFrom(text, '\\', 1);
    if (bs == 0 || (ndx > 0 && bs > ndx) || ndx == 0) return ndx;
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
