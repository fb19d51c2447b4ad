// The TeX line accumulator: pieces of TeX gathered into body lines of at most 72 characters.
#include "barwriter/tex_line.hpp"

#include <algorithm>
#include <functional>

#include "common/records/pass2_state.hpp"
#include "common/tex_body.hpp"

namespace zvk {

namespace {

// Appends the first n characters of the text, blank-padded when it is shorter.
void appendLeading(std::string& out, std::string_view text, int n) {
    const std::size_t want = static_cast<std::size_t>(std::max(n, 0));
    const std::size_t take = std::min(text.size(), want);
    out.append(text.data(), take);
    if (take < want) out.append(want - take, ' ');
}

// Writes the line's first lentexln characters (blank-padded) and "%" as one
// body record (while TeX is written), with the placeholders noted for the
// line. The line is used as the record itself: its callers empty it next.
void writeLine(std::string& texlineq, int lentexln) {
    std::vector<int>& pending = pendingAskMarks();
    texlineq.resize(static_cast<std::size_t>(std::max(lentexln, 0)), ' ');
    texlineq += '%';
    texWriteMarked(texlineq, pending, false);
    pending.clear();
}

}  // namespace

void addstrGeneral(std::string_view addtextq, int nadd, std::string& texlineq, int& lentexln) {
    const std::less<const char*> before;
    if (!before(addtextq.data(), texlineq.data()) && before(addtextq.data(), texlineq.data() + texlineq.size())) {
        const std::string copy(addtextq);  // a piece of the line itself: copied before the line changes
        addstr(copy, nadd, texlineq, lentexln);
        return;
    }
    nadd = std::max(nadd, 0);
    if (lentexln + nadd > kTexLineLimit) {
        writeLine(texlineq, std::max(lentexln, 0));
        lentexln = 0;
    }
    if (lentexln <= 0) {
        // A new line: whatever was noted for an earlier one no longer applies.
        pendingAskMarks().clear();
        lentexln = 0;
        texlineq.clear();
    } else if (texlineq.size() != static_cast<std::size_t>(lentexln)) {
        texlineq.resize(static_cast<std::size_t>(lentexln), ' ');  // the line's characters so far, blank-padded
    }
    appendLeading(texlineq, addtextq, nadd);
    lentexln += nadd;
}

void addblank(std::string& pitchq, int& lenpitch) {
    const char first = pitchq.empty() ? ' ' : pitchq[0];
    pitchq.assign(8, ' ');
    pitchq[1] = first;
    lenpitch = 2;
}

void addAskPlaceholder(std::string& texlineq, int& lentexln) {
    const int n = static_cast<int>(kAskPlaceholder.size());
    addstr(kAskPlaceholder, n, texlineq, lentexln);
    if (comlast.texout == 1) pendingAskMarks().push_back(lentexln - n + 1);
}

void flushTexLine(std::string& texlineq, int& lentexln) {
    if (lentexln > 0) writeLine(texlineq, lentexln);
    pendingAskMarks().clear();
    lentexln = 0;
    texlineq.clear();
}

}  // namespace zvk
