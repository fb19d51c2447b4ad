// Writing the first pass's layout into the hand-over scratch files for the second pass.
#pragma once

#include <string>

namespace zvk {

// Opens the hand-over file anew and writes the job name, its length, the
// constants and the piece's page and system totals (npages, nsyst of compage).
void writeHandoverHead(const std::string& jobnameq, int lenjob);

// One page: its systems, the space above its first system and its staff distance.
void writeRecpage(int nsyspg, float pgtopsp, float pgstafd);

// The first bar of the system that follows.
void writeRecsysbar(int ibarfirst);

// One system's spacing: points per elastic unit, bars, elastic length, fixed
// width, indentation and spacing function.
void writeRecsystem(float ptperel1, int nbarpsys, float elsys, float wfixsys, float sysindent1,
                    float flatexp, float flatscal);

// Rewinds the hand-over file and writes the figure-drop flag file, rewound.
void finishHandover(int lfigon1);

}  // namespace zvk
