// Macros: recording, saving and playing, and the first pass's command check.
#pragma once

#include <string_view>

#include "common/text.hpp"

namespace zvk {

// Clears the set of recorded macros and the recording and playback flags;
// called at the start of each pass.
void resetMacroState();

// The first pass's macro command, entered with icol1 on the "M" that begins
// a symbol: reads and checks "MR", "MS", "MP" or the terminating "M". The
// scanner passes its own state (a1ll.srclineq, a1ll.icol1,
// c1omnotes.ibarcnt, c1omnotes.ibaroff1, a1ll.nbarblk, c1ommvl.ivx1,
// c1omget.nlineinp). macchq returns the letter after "M", readchq the
// character after the macro number. Errors are reported with the bar
// ibarcnt - ibaroff1 + nbarblk + 1 and end the run.
void setmac(Line& srclineq, int& icol1, int ibarcnt, int ibaroff1, int nbarblk, char& macchq, char& readchq,
            int ivx1, int& nlineinp);

// One recording step on the current line from column icolumn+1. On the
// first call of a recording it notes where the recording starts. When the
// terminating "M" is on this line, ndxmacend is its index within the rest
// of the line (column icolumn + ndxmacend) and the recording ends; else 0.
// m1rec1 (first pass) also checks that a blank follows the "M".
void m1rec1(const Line& line, int icolumn, int& ndxmacend);
void mrec1(const Line& line, int icolumn, int& ndxmacend);

// Steps that both passes' command readers share.
enum class MacroPass { first, second };

// Macro n (1 to 20) has been recorded or saved in this pass.
bool isMacroRecorded(int n);
// Notes macro n (1 to 20) as recorded in this pass.
void markMacroRecorded(int n);
// Starts playing macro imacro: the line and column of the play command are
// kept for the end of the playback and the column becomes 128, so that the
// next character request hands out the macro's first line.
void startMacroPlayback(Line& line, int& icolumn);
// Records macro imacro without reading it: recording steps (m1rec1 or
// mrec1) on the rest of the current line and then on each following stored
// line, each such line counted in nlinesin, until the terminating "M"; then
// `line` is that "M"'s line and icolumn the column of the blank after it.
// False when the input ends before the terminating "M".
[[nodiscard]] bool skipSavedMacro(MacroPass pass, Line& line, int& icolumn, int& nlinesin);

// Position (from 1) of the first `target` within the first nscan
// characters of `text` that lies outside inline TeX; 0 when there is none.
// Positions beyond the text read as blanks.
int ntindex(std::string_view text, char target, int nscan);

}  // namespace zvk
