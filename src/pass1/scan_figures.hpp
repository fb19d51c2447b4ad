// The first pass's check of figures (figured bass).
#pragma once

namespace zvk {

// Reads and checks a figure whose first character `first` (a digit or one
// of "#-nx_") has just been read; sets lfigon1 to 1 while figures get room.
void scanFigure(char first, int& lfigon1);

// Figures may stand in voice 1 and in one other voice of the piece: the
// first other voice to carry one fixes it for the pass, and a figure in a
// third voice is refused at column icolumn. Also serves figures inside
// xtuplets.
void checkFigureVoice(int icolumn);

}  // namespace zvk
