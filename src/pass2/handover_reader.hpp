// Reading the first pass's hand-over file in the second pass.
#pragma once

#include "reader/pass2_setup.hpp"

namespace zvk {

// The job name, its length and the constant records: glue factors, title
// positions, note-head width and after-rule space, the first key.
void readHandoverHead(HandoverStart& start);

// The piece's pages and systems, every page's record and the first
// system's first bar.
void readHandoverPiece();

// The first line of the next system's record: points per elastic unit.
void readSystemPoints();

// The second line: bar count, elastic length, fixed width, indentation and
// the spacing function of the system.
void readSystemValues();

// The first bar of the system after it; at the end of the file the value
// stays, so no later bar starts a system.
void readNextFirstBar();

// The figures flag of the piece.
int readFiguresFlag();

}  // namespace zvk
