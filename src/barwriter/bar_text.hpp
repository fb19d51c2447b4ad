// Small texts of the bar writer: the spacing field of a note group, the segno height, a centred lifted rest, a line written as it stands.
#pragma once

#include <string>

namespace zvk {

// The four columns of the step x of "\pnotes{x}": "12.3", "1.50", "0.50",
// "0.07" (a step that rounds up to the next form takes that form's text).
std::string pnotesField(float x);

// Appends "\pnotes{x}" (with the escape character bslash) to out. The
// field of each step is kept once made: steps repeat from segment to segment.
void appendPnotes(std::string& out, char bslash, float x);

// The height argument of "\segnoo": one digit for 0 to 9, else in braces.
std::string segnoHeight(int lsegno);

// A lifted whole or breve rest centred in the bar: "\liftpause" and
// "\liftPAuse" followed by their lift become "\liftpausc", "\liftPAusc".
std::string centredLiftedRest(const std::string& restq, char bslash);

// Writes the bar writer's line as it stands (no "%" added) while TeX is
// written and the line is not empty; the line is then empty.
void writeLineAsIs();

}  // namespace zvk
