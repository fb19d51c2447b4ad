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

// The marks of the body's current opening; opening or closing the body
// file drops the marks of the earlier opening.
Combodymk& marks() {
    if (combodymk.bodygen != bodyFile.generation()) startBodyMarks();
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

bool isHardSpaceLine(std::string_view line) {
    return line == kHardSpacePlaceholder || withoutTrailingBlanks(line) == kHardSpacePlaceholder;
}

// Position in the marked lines of the first one at or after record
// `index`. A scan through the body in order finds it where the last look-up
// ended or just after.
std::size_t firstMarkedFrom(Combodymk& c, std::size_t index) {
    const std::vector<BodyMarkedLine>& lines = c.lines;
    const auto isFirst = [&](std::size_t p) {
        return p <= lines.size() && (p == 0 || lines[p - 1].index < index) &&
               (p == lines.size() || lines[p].index >= index);
    };
    std::size_t p = c.lastfound;
    if (!isFirst(p)) {
        if (isFirst(p + 1)) {
            ++p;
        } else {
            const auto at = std::lower_bound(lines.begin(), lines.end(), index,
                                             [](const BodyMarkedLine& l, std::size_t i) { return l.index < i; });
            p = static_cast<std::size_t>(at - lines.begin());
        }
    }
    c.lastfound = p;
    return p;
}

bool isMarkedAt(const Combodymk& c, std::size_t p, std::size_t index) {
    return p < c.lines.size() && c.lines[p].index == index;
}

// A write at `index` drops every record after it: the marked ones among
// them keep their text, for their marks to follow into the records written
// at their places next.
void keepDroppedTexts(Combodymk& c, std::size_t index) {
    if (index + 1 >= bodyFile.size()) return;
    for (std::size_t p = firstMarkedFrom(c, index + 1); p < c.lines.size() && c.lines[p].index < bodyFile.size(); ++p)
        c.droppedtext[c.lines[p].index] = std::string(bodyFile.record(c.lines[p].index));
}

// A record about to be written at `index` replaces whatever record stood
// there before. Marks of the old record follow its placeholders into the
// new one when they stand in the part the two records share at their start
// or at their end (a back-patch changes a stretch in between); the others
// are dropped. Returns the marks carried over.
BodyLineMarks followRewrite(Combodymk& c, std::size_t index, std::string_view line) {
    BodyLineMarks kept;
    if (c.lines.empty() || index > c.lines.back().index) return kept;  // a new record past every marked one
    const std::size_t p = firstMarkedFrom(c, index);
    if (!isMarkedAt(c, p, index)) return kept;
    const BodyLineMarks old = std::move(c.lines[p].marks);
    c.lines.erase(c.lines.begin() + static_cast<std::ptrdiff_t>(p));
    std::string dropped;  // the old record's text when it is no longer in the body
    std::string_view oldText;
    if (index < bodyFile.size()) {
        oldText = bodyFile.record(index);
    } else if (const auto it = c.droppedtext.find(index); it != c.droppedtext.end()) {
        dropped = std::move(it->second);
        c.droppedtext.erase(it);
        oldText = dropped;
    }

    const std::string_view o = withoutTrailingBlanks(oldText);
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

// Keeps the marks of the record just written at `index`.
void storeMarks(Combodymk& c, std::size_t index, BodyLineMarks&& m) {
    std::vector<BodyMarkedLine>& lines = c.lines;
    if (lines.empty() || index > lines.back().index) {
        lines.push_back(BodyMarkedLine{index, std::move(m)});
        return;
    }
    const std::size_t p = firstMarkedFrom(c, index);
    if (isMarkedAt(c, p, index)) {
        lines[p].marks = std::move(m);
    } else {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(p), BodyMarkedLine{index, std::move(m)});
    }
}

}  // namespace

void writeBodyRecord(std::string_view line, const std::vector<int>& askcols, bool hardsp) {
    const std::size_t index = bodyFile.position();
    Combodymk& c = marks();
    keepDroppedTexts(c, index);
    const bool replacesMarked = !c.lines.empty() && index <= c.lines.back().index;
    if (!replacesMarked) {
        // A record past every marked one: the marks that hold in it go at
        // the end of the list (most records carry none).
        bodyFile.write(line);
        const bool hard = hardsp && isHardSpaceLine(line);
        const auto held = std::count_if(askcols.begin(), askcols.end(), [&](int col) { return holdsAsk(line, col); });
        if (!hard && held == 0) return;
        BodyMarkedLine& marked = c.lines.emplace_back();
        marked.index = index;
        marked.marks.hardsp = hard;
        if (held == 0) return;
        std::vector<int>& cols = marked.marks.askcols;
        cols.reserve(static_cast<std::size_t>(held));
        for (int col : askcols) {
            if (holdsAsk(line, col)) cols.push_back(col);
        }
        std::sort(cols.begin(), cols.end());
        cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
        return;
    }
    BodyLineMarks m;
    if (replacesMarked) m = followRewrite(c, index, line);
    for (int col : askcols) {
        if (holdsAsk(line, col)) m.askcols.push_back(col);
    }
    m.hardsp = m.hardsp || (hardsp && isHardSpaceLine(line));
    bodyFile.write(line);
    if (m.askcols.empty() && !m.hardsp) return;
    std::sort(m.askcols.begin(), m.askcols.end());
    m.askcols.erase(std::unique(m.askcols.begin(), m.askcols.end()), m.askcols.end());
    storeMarks(c, index, std::move(m));
}

void texRewrite(std::size_t index, std::string_view line) {
    if (comlast.texout != 1 || index >= bodyFile.size()) return;
    Combodymk& c = marks();
    BodyLineMarks m = followRewrite(c, index, line);
    bodyFile.rewrite(index, line);
    if (m.askcols.empty() && !m.hardsp) return;
    storeMarks(c, index, std::move(m));
}

const BodyLineMarks* bodyMarksAt(std::size_t index) {
    if (index >= bodyFile.size()) return nullptr;  // a dropped record's marks wait for the record written there next
    Combodymk& c = marks();
    const std::size_t p = firstMarkedFrom(c, index);
    return isMarkedAt(c, p, index) ? &c.lines[p].marks : nullptr;
}

std::size_t nextMarkedRecord(std::size_t index) {
    Combodymk& c = marks();
    const std::size_t p = firstMarkedFrom(c, index);
    return p < c.lines.size() ? std::min(c.lines[p].index, bodyFile.size()) : bodyFile.size();
}

const std::vector<BodyMarkedLine>& bodyMarkedLines() { return marks().lines; }

void startBodyMarks() {
    resetRecord<Combodymk>(combodymk);
    combodymk.bodygen = bodyFile.generation();
}

}  // namespace zvk
