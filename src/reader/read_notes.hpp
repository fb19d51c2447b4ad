// The second pass's notes, rests, chord notes, bar lines and line ends.
#pragma once

#include <cstdint>

#include "common/text.hpp"

namespace zvk {

// Which note of a dotted pair is being read: none (a plain note), or the
// second note after "." (a third of the first note) or after "," (a half).
enum class PairPart { none, afterDot, afterComma };

// Reads the note or rest whose letter (a..g or r) has just been taken, with
// its options, for voice commvl.ivx; a pair typed as "." or "," among the
// options is read to its second note in the same call.
void readNoteItem(char letter, PairPart pair);

// Reads the note or rest whose letter has just been taken, as readNoteItem
// does one that is no pair's second note, and then, in the same call, the
// notes that follow it each after a single blank in the same line, as long
// as they are plain (a letter, at most a duration digit, the blank): the
// block reader's usual run of items. The column is left on the closing
// blank of the last note read.
void readNoteRun(char letter);

// Reads the chord note whose "z" has just been taken; it belongs to the
// voice's last note.
void readChordNoteItem();

// "|": moves a pending user space of the next note to the bar line.
void readBarLine();

// "/": the end of a line, staff or block.
void readLineEnd(bool& isinblock);

// Decides whether the sign at icolumn of srclineq begins an accidental shift
// and reads it into iaccword (vertical bits 4-9, horizontal bits 10-16).
// isaccsh is 1 when it did; icolumn is then on the shift's last character.
void chkpm4ac(Line& srclineq, int& icolumn, std::int32_t& iaccword, int& isaccsh);

// Reads the chord note whose "z" has just been taken, of main note pmain;
// inside an xtuplet with that reading's narrower options.
void readChordNote(int pmain, bool inXtuplet);

// The options that a note inside an xtuplet shares with a plain note
// ("f", "s", "n", "i", "c", "u", "l", "e", "r"), on note p of voice ivx.
// False when ch is none of them.
bool sharedNoteOption(char ch, int ivx, int p);

// The voice's next note is counted (note index returned) and given what is
// in force for every note: repeated ornaments (restricted to `ornmask`),
// the sticky stem length and repeated forced beams when `atTopLevel`, and
// the forced beam's mark.
int beginNote(bool atTopLevel, std::int32_t ornmask);

// The rest code typed as a sign and a number, the sign just taken.
void restSign(int ivx, int p, char sign);

// The level of a letter nearest to the reference level.
int nearestLevel(char letter, int reference);

// Pending slur and tie starts take the level.
void givePendingSlursLevel(int level);

}  // namespace zvk
