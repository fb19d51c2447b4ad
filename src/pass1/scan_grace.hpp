// The first pass's check of grace-note groups "G".
#pragma once

namespace zvk {

// Reads and checks a grace-note group whose "G" has just been read: its
// options and its notes. An after-grace group ("A" or "W") needs a note
// before it in its line of music. Also serves groups inside xtuplets.
void scanGrace();

}  // namespace zvk
