// The first pass's scanner branches that shape an input block: bar-line
// checks, ends of lines of music with the block checks, second lines, and
// forced beams.
#pragma once

namespace zvk {

// The scanner's records at the start of an input block: every staff has
// one line of music, the current voice is staff 1's first line.
void startInputBlock();

// "|", just read: the voice must stand at a bar line.
void scanBarLine();

// "/", just read: ends the current line of music after the block checks,
// and opens the next staff or the staff's second line ("//"); clears
// isinblock1 when the block is complete.
void scanLineEnd(bool& isinblock1);

// "[" and "]", just read.
void scanBeamStart();
void scanBeamEnd();

}  // namespace zvk
