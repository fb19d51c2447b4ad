// Moving a bar's notes to the front of the per-note store and counting every side list's note indices within that bar.
#pragma once

namespace zvk {

// For bar ibarblk (2 and later) of the block: the notes of every voice move
// to indices 1, 2, ...; the clef entries of each staff before the bar are
// dropped; every note index of the side lists is rebased to the bar (entries
// of earlier bars become 0 or negative); figures of earlier bars are dropped.
void moveBarToFront(int ibarblk);

}  // namespace zvk
