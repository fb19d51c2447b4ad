// The TeX body's write path, its write guard and the placeholder marks kept beside its records.
#include "common/tex_body.hpp"

#include <algorithm>
#include <string>

#include "common/records/pass2_state.hpp"
#include "common/records/scratch_units.hpp"
#include "common/reset_record.hpp"
#include "common/text.hpp"

namespace zvk {

namespace {

// The marks of the body's current opening; an opening of the body file
// drops the marks of the earlier one.
Combodymk& marks() {
    if (combodymk.bodygen != bodyFile.generation()) {
        resetRecord<Combodymk>(combodymk);
        combodymk.bodygen = bodyFile.generation();
    }
    return combodymk;
}

std::string_view withoutTrailingBlanks(std::string_view s) {
    return s.substr(0, static_cast<std::size_t>(lenstr(s)));
}

bool holdsAsk(std::string_view line, int col) {
    if (col < 1) return false;
    const auto start = static_cast<std::size_t>(col - 1);
    return start + kAskPlaceholder.size() <= line.size() && line.substr(start, kAskPlaceholder.size()) == kAskPlaceholder;
}

bool isHardSpaceLine(std::string_view line) { return withoutTrailingBlanks(line) == kHardSpacePlaceholder; }

// A record about to be written at `index` replaces whatever record stood
// there before. Marks of the old record follow its placeholders into the
// new one when they stand in the part the two records share at their start
// or at their end (a back-patch changes a stretch in between); the others
// are dropped. Returns the marks carried over.
BodyLineMarks followRewrite(std::size_t index, std::string_view line) {
    BodyLineMarks kept;
    auto& lines = marks().lines;
    if (lines.empty() || index > lines.rbegin()->first) return kept;  // a new record past every marked one
    auto it = lines.find(index);
    if (it == lines.end()) return kept;
    const BodyLineMarks old = it->second;
    lines.erase(it);

    const std::string_view o = withoutTrailingBlanks(old.text);
    const std::string_view n = withoutTrailingBlanks(line);
    const std::size_t shortest = std::min(o.size(), n.size());
    std::size_t prefix = 0;
    while (prefix < shortest && o[prefix] == n[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < shortest - prefix && o[o.size() - 1 - suffix] == n[n.size() - 1 - suffix]) ++suffix;
    const long grow = static_cast<long>(n.size()) - static_cast<long>(o.size());

    for (int col : old.askcols) {
        const auto start = static_cast<std::size_t>(col - 1);
        int newcol = 0;
        if (o == n || start + kAskPlaceholder.size() <= prefix) {
            newcol = col;
        } else if (start >= o.size() - suffix) {
            newcol = static_cast<int>(col + grow);
        }
        if (holdsAsk(line, newcol)) kept.askcols.push_back(newcol);
    }
    kept.hardsp = old.hardsp && isHardSpaceLine(line);
    return kept;
}

void writeRecord(std::string_view line, const std::vector<int>& askcols, bool hardsp) {
    const std::size_t index = bodyFile.position();
    BodyLineMarks m = followRewrite(index, line);
    for (int col : askcols) {
        if (holdsAsk(line, col)) m.askcols.push_back(col);
    }
    m.hardsp = m.hardsp || (hardsp && isHardSpaceLine(line));
    bodyFile.write(line);
    if (m.askcols.empty() && !m.hardsp) return;
    std::sort(m.askcols.begin(), m.askcols.end());
    m.askcols.erase(std::unique(m.askcols.begin(), m.askcols.end()), m.askcols.end());
    m.text = std::string(line);
    marks().lines[index] = std::move(m);
}

}  // namespace

void texWrite(std::string_view line) {
    if (comlast.texout == 1) writeRecord(line, {}, false);
}

void texWriteEveryPass(std::string_view line) { writeRecord(line, {}, false); }

void texWriteMarked(std::string_view line, const std::vector<int>& askcols, bool hardsp) {
    if (comlast.texout == 1) writeRecord(line, askcols, hardsp);
}

void texRewrite(std::size_t index, std::string_view line) {
    if (comlast.texout != 1 || index >= bodyFile.size()) return;
    BodyLineMarks m = followRewrite(index, line);
    bodyFile.rewrite(index, line);
    if (m.askcols.empty() && !m.hardsp) return;
    m.text = std::string(line);
    marks().lines[index] = std::move(m);
}

const BodyLineMarks* bodyMarksAt(std::size_t index) {
    const auto& lines = marks().lines;
    const auto it = lines.find(index);
    if (it == lines.end()) return nullptr;
    if (index >= bodyFile.size() || bodyFile.record(index) != it->second.text) return nullptr;
    return &it->second;
}

std::vector<int>& pendingAskMarks() { return marks().pendask; }

}  // namespace zvk
