// Note primitives: durations, pitch levels, clefs, pitch letters, TeX arguments, stem and slur directions.
#pragma once

#include <string>

#include "common/records/per_note_store.hpp"

namespace zvk {

using LennoteTable = decltype(All::lennote);

// Duration in 64ths of a duration code (or meter denominator); dotq "d"
// makes it dotted (times 3, halved and truncated).
int ifnodur(int ndurcode, char dotq);

// Pitch level of a note letter a..g in octave ioctnote, transposition included.
int ifnolev(char noteq, int ioctnote);

// The note's duration is dotted or double-dotted: not a power of two, and
// not a note of an xtuplet.
bool isdotted(const LennoteTable& lennote, int ivx, int inote);

// An integer as a TeX macro argument: one digit alone, anything longer in braces.
void istring(int ivaltex, std::string& istrq, int& lenistr);

// Integer part of the binary logarithm of a positive integer. An argument
// of 0 or below is an internal error: a console line naming log2, status 1.
int log2(int nlogarg);

// Middle-line level of staff istaff at note inote of the current voice.
int ncmid(int istaff, int inote);

// Middle-line level of a clef character.
int ncmidf(char clefchq);

// MusiXTeX clef number of a clef character.
int numclef(char clefchq);

// MusiXTeX pitch text of a level: the letter, with octave marks and braces
// when its octave differs from the running octave ioctave, which it then
// becomes. pitchq is blank-padded to at least 8 characters; lenpitch is
// the length of the text.
void notefq(std::string& pitchq, int& lenpitch, int levpitch, int levmid);

// Default slur side: "u" or "d".
char udfq(int levnote, int levmid);

// Stem direction of a note: "u" or "l".
char udqq(int levpitch, int levmid, int marknote, int nvmx, int ivx, int nstaves);

// Default stem direction of a level: "u" or "l".
char ulfq(float xlevel, int levmid);

}  // namespace zvk
