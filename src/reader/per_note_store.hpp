// The voice reset of the second pass and the reset of every record the second pass owns.
#pragma once

#include <cstdint>

#include "driver/note_fields.hpp"

namespace zvk {

// Resets the first line of staff istaff for a new input block. The clef
// entry takes clefchq's middle line while the first block is read or when
// isnewclef is set, else the last clef of the previous block. The call for
// staff 1 also clears the figure marks of both figure lines.
// Clears the six attribute words of every note of a voice: notes 1 to
// nn + 1, the only ones written since the voice's last clear. Called before
// the voice's nn goes back to 0.
void clearNoteWords(int ivx);

void newvoice(int istaff, char clefchq, bool isnewclef);

// Every record of the second pass back to its start values.
void resetSecondPassRecords();

// The records of the second pass at the start of a pass, before getset: as
// resetSecondPassRecords, except that the per-note store is cleared only
// when a pass has used it since it last held its start values.
void resetRecordsForSecondPass();

}  // namespace zvk
