// The first pass's xtuplet reader: the group's number and options, its
// further notes and the symbols allowed between them.
#pragma once

namespace zvk {

// Entered from the options of note n of the current voice with the "x"
// just read. Reads the xtuplet's number and options and every further note
// of the group with the symbols between them; every note but the last gets
// duration 0 and its own rest flag and xtuplet flag word. Returns the index
// of the group's last note, which the caller completes as one note of the
// whole group's duration, flagged as a rest when the group's first note is
// one. A figure inside the group sets lfigon1 while figures get room.
int scanXtuplet(int n, bool firstIsRest, int& lfigon1);

}  // namespace zvk
