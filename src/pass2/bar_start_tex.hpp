// The TeX between two bars: multibar-rest redefinition, hard space and clef changes, bar-line kind, voltas, key and meter changes.
#pragma once

namespace zvk {

// Copies voice 1's first note words of the bar and decides whether a clef
// change falls at the bar start.
void takeBarStartWords();

// Before the system's hand-over line is read: the multibar-rest
// redefinition, the room check with its hard space, the clef changes.
void barStartPartOne();

// After it: the carried-over bar-line letter, the bar-line kind, voltas.
void barStartPartTwo();

// The bar line of a bar inside a system, with any key or meter change.
void barLineInSystem();

// A left repeat that opens a new system comes after the break.
void leftRepeatAfterBreak();

// Voice v's first note of the bar being started (its index in the block).
int firstNoteOfBar(int v);

}  // namespace zvk
