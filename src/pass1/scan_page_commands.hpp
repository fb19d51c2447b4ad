// The first pass's page, title and layout commands: "l", "h", "w", "T",
// "S", "P", "W" and "F".
#pragma once

namespace zvk {

// Each is entered with its command letter just read (the column on it) and
// returns with the column on the command's last character, or on 128 when
// the command takes the rest of the line.

// Page width and height ("w", "l", "h" with a dimension), and the header
// and lower texts ("h", "l" with a blank or a sign), whose text stands on
// the next input line. `letter` is the command letter.
void scanPageText(char letter);

// Title lines "Ti", "Tt", "Tc"; the text stands on the next input line.
void scanTitle();

// Numbers of systems and pages and the music size: "S", "P" and "m".
void scanSystems();

// Page numbering "P" with its sides, number and running header text.
void scanPageNumbering();

// The minimum space of the current bar "W".
void scanMinimumSpace();

// No vertical room for figures from here on: "F".
void scanNoFigureRoom();

}  // namespace zvk
