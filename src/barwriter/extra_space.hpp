// Automatic extra space before notes: recording a request, the room since the previous note, spreading requests into the note positions.
#pragma once

#include "pass2/bar_layout.hpp"

namespace zvk {

// Records a request for wneed points at time tnote where the spacing gives
// eskroom elastic units (isusrsp 0), or the user space at tnote + toff
// (isusrsp 1). An automatic request adds to sysfixw and syselused.
void addask(float tnote, float wneed, float eskroom, float& sysfixw, float& syselused, float toff, int isusrsp);

// Elastic room between the previous note of voice ivx and its note inote
// (entry jpos of the bar list, segment iseg).
void eskb4(int inote, int ivx, int jpos, int iseg, const Table<float, 1, kSpacingSegments, "segdur">& segdur,
           const Table<float, 1, kBarListEntries, "tsegbeg">& tsegbeg, float aftrule, int itrpt, float& eskroom);

// Adds the requests of segment iseg to the positions eskzadj of every later
// entry of the bar.
void adjusteskz(int iseg, const Table<int, 1, kBarListEntries, "ndxsegbeg">& ndxsegbeg, float ptperel1);

}  // namespace zvk
