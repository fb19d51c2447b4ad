// The one path by which TeX lines reach the body scratch file, and the marks of the writers' placeholders.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "common/records/body_marks.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/scratch_units.hpp"

namespace zvk {

// The space-amount placeholder, written anywhere inside a body line, and
// the hard-space placeholder, a whole body line.
inline constexpr std::string_view kAskPlaceholder = "\\ask     ";
inline constexpr std::string_view kHardSpacePlaceholder = "\\xardspace{    pt}%";

// A body record written where it drops no record after it and replaces no
// marked one of the body's current opening: the marks need no work.
inline bool bodyWriteLeavesMarks() {
    const std::size_t index = bodyFile.position();
    return index + 1 >= bodyFile.size() && combodymk.bodygen == bodyFile.generation() &&
           (combodymk.lines.empty() || index > combodymk.lines.back().index);
}

// Writes a body record and keeps or moves the marks of its placeholders.
void writeBodyRecord(std::string_view line, const std::vector<int>& askcols, bool hardsp);

// One record of the TeX body written in every pass: the few lines that go
// into a file a dry pass deletes unread.
inline void texWriteEveryPass(std::string_view line) {
    if (bodyWriteLeavesMarks()) {
        bodyFile.write(line);
    } else {
        writeBodyRecord(line, {}, false);
    }
}

// One record of the TeX body, written only while the write guard `texout`
// is set (the writing pass); a dry pass writes nothing.
inline void texWrite(std::string_view line) {
    if (comlast.texout == 1) texWriteEveryPass(line);
}

// A record written like texWrite that holds placeholders of the writers:
// askcols are the columns (from 1) where a space-amount placeholder
// begins, hardsp tells that the record is the hard-space placeholder line.
// A mark whose placeholder text is not at its place is not kept.
inline void texWriteMarked(std::string_view line, const std::vector<int>& askcols, bool hardsp) {
    if (comlast.texout != 1) return;
    if (askcols.empty() && !hardsp) {
        texWriteEveryPass(line);
    } else {
        writeBodyRecord(line, askcols, hardsp);
    }
}

// Rewrites body record `index` (from 0) in place while TeX is written (a
// back-patch); the records after it stay. Marks of its placeholders follow
// the change as for any rewritten record.
void texRewrite(std::size_t index, std::string_view line);
// The placeholder marks of body record `index` (from 0), or nullptr when
// the record holds none of the writers' placeholders. Marks of an earlier
// opening of the body, or of a record since replaced, are not returned.
// A record rewritten in place (a back-patch) keeps the marks of every
// placeholder that stands unchanged in it.
const BodyLineMarks* bodyMarksAt(std::size_t index);
// The index of the first body record at or after `index` whose marks
// bodyMarksAt returns, or the number of body records when none is left.
std::size_t nextMarkedRecord(std::size_t index);

// Every marked record of the body's current opening, by record index; the
// marks of a record dropped from the body wait past its end for the record
// written next at their place. Valid until the body is written again.
const std::vector<BodyMarkedLine>& bodyMarkedLines();

// Drops the marks of an earlier opening of the body when it was opened
// anew or closed since they were kept.
void startBodyMarks();

// The placeholder columns of the line the accumulator is building, kept
// until that line is written; empty again whenever the body is opened.
inline std::vector<int>& pendingAskMarks() {
    if (combodymk.bodygen != bodyFile.generation()) startBodyMarks();
    return combodymk.pendask;
}

}  // namespace zvk
