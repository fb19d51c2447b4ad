// Splicing include files ("zvk.mod" and named includes) into the line buffer.
#pragma once

#include <string>

namespace zvk {

// Splices an include file into the line buffer directly after the current
// stored line, so that the next line handed out is its first line; the
// reading position itself does not move. isglobinc: the global "zvk.mod"
// from the directory that ZVKMODDIR names (nothing happens without one);
// called once at the start of every run of the first pass, it also begins
// that run's count of named requests. Otherwise the file named by incfileq
// (without its trailing blanks), looked for as given and then in ZVKMODDIR;
// not finding it ends the run. A named request is spliced once per process:
// in a later run of the first pass its lines are already in the buffer and
// only the include bookkeeping of the error report is set again.
void getzvkmod(bool isglobinc, const std::string& incfileq);

}  // namespace zvk
