// The second pass's figured-bass symbols: the item as getnote hands it over, and the figure reader getfig.
#pragma once

#include <string>

#include "common/text.hpp"

namespace zvk {

// Reads the figure whose first character `first` (one of "0123456789#-nx_")
// has just been taken at all.iccol of all.srclineq, for voice commvl.ivx.
// `ip` is the note the figure belongs to: the last note read, nn(ivx), at
// top level; inside an xtuplet the note being read, whose lennote is then
// still 0 (so the duration getfig receives is 0). The choice of the figure line, the
// single-figure-voice rule and the call of getfig belong here.
// Between the notes of an xtuplet the note's lennote is still 0, so the
// figure's time is the time so far, as there.
// Returns with iccol on the last character of the figure.
void readFigureItem(char first, int ip);

// Stores one figure, entry nfig + 1 of its figure line, whose first
// character figchq has been read at column iccol of line. itimev is the
// voice's time so far and lennote the duration of the figure's note (0
// inside an xtuplet), so that itimev - lennote is the note's start. Sets
// lfignote for an ordinary figure; a floating figure ("x", a count digit,
// a duration code) gets its offset in ifigdt instead. Returns with iccol on
// the blank that ends the figure.
void getfig(int& ifigdt, char figchq, Line& line, int& iccol, int& lfignote, int& itfigtm, int itimev,
            int lennote, std::string& figtextq, int& ifigup, int& nfig);

}  // namespace zvk
