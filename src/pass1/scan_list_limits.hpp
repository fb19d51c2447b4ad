// Refusals in the first pass of input blocks that would overflow a side list of the second pass.
#pragma once

#include "common/capacities.hpp"
#include "common/records/pass1_lists.hpp"
#include "common/records/pass1_state.hpp"

namespace zvk {

// The block's counts start from nothing.
void startBlockLists();
// The counts at the start of a run of the first pass.
void resetBlockLists();

// Each counts one entry of its list, filed by the symbol at the given
// column, and refuses the symbol when the list is already full.
void countChordNote(int icolumn);
void countTrill(int icolumn);
void countOrnamentShift(int icolumn);
void countBreathMark(int icolumn);
void countGraceGroup(int icolumn);
void countGraceNote(int icolumn);
void countDynamic(int icolumn, bool isText);
// A type-1 literal string before note `ipnext` of the current voice.
void countLiteralString(int icolumn, int ipnext);
void countArpeggioShift(int icolumn);
void countUserSpace(int icolumn);
void countFigure(int icolumn);
void countUserShift(int icolumn);
void countDotShift(int icolumn);
void countForcedBeam(int icolumn);
// An xtuplet at its "x": the second pass gives it a forced beam of its own
// unless it lies inside one of the user's.
void countXtupletBeam(int icolumn);
// Repeated forced beams: a "[" (with ":" when `repeated`), a "]", a note
// of the line of music at its letter's column, and the end of that note.
void noteBeamStart(bool repeated);
void noteBeamEnd();
// (The two at every note are inline: without repeated forced beams, as for
// nearly every note, each is one test.)
void countBeamAtRepeatNote(int icolumn);
void endNoteOfRepeatBeam();
inline void countBeamAtNote(int icolumn) {
    if (c1omlists.fbrep1) countBeamAtRepeatNote(icolumn);
}
inline void noteEndOfNote() {
    if (c1omlists.fbauto1) endNoteOfRepeatBeam();
}

// A slur or tie symbol ("s", "t", "(", ")", "{", "}").
void countSlur(int icolumn, char symbol);

// Repeated ornaments and trills: a trill typed since the last main note,
// the start of repeated ornaments (which carry a trill when one was typed),
// and a new main note or rest at its letter's column (which counts in its
// bar's notes of all voices, and files a trill while repeated ornaments
// that carry one are on).
void noteTrillTyped();
void noteRepeatedOrnaments();
// (Inline: it runs at every note; the refusal is out of line.)
[[noreturn]] void refuseBarNotes(int icolumn);
inline void countMainNote(int icolumn) {
    const int ibar = a1ll.nbarblk + 1;
    int& notes = c1omlists.nbarnotes1(ibar);
    if (notes >= kBarListEntries) refuseBarNotes(icolumn);
    ++notes;
    c1omlists.trillnote1 = false;
    if (comkeys.ornrept1 && c1omlists.trillrept1) countTrill(icolumn);
}

}  // namespace zvk
