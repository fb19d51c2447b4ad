// The first pass's scanner branches for the commands that change the frame
// of the music: meter changes, clef changes, repeats, voltas and keys.
#pragma once

namespace zvk {

// Each is entered with its command letter just read and leaves the column
// on the symbol's last character.

// "m": a meter change at the start of voice 1 of the block.
void scanMeterChange();
// "C": a clef change; a note or rest of the voice must follow.
void scanClefChange();
// "R": repeats and double bars, in voice 1.
void scanRepeat();
// "V": a volta, on staff 1.
void scanVolta();
// "K": a key change or, in the first block, a transposition.
void scanKeyChange();

// The number whose first character the scanner has just read; the column
// is left on the character that ended it, returned in `after`.
float frameNumber(char& after);

// A clef character of the music: "tsmanrbf" or a digit 0 to 7.
bool isClefChar(char ch);

// The frame commands' state at the start of a run of the first pass.
void resetFrameCommands();
// After an input block: a closing "Rz" of the previous block needs a
// movement break in this one; the per-block counts start again.
void endFrameCommandsBlock();
// A movement break was given in this block.
void noteMovementBreak();

}  // namespace zvk
