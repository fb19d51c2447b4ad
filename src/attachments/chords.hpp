// Chords: the set-up of a chord's heads and accidentals, its chord notes, and the accidental macros of notes and chord notes.
#pragma once

#include <cstdint>
#include <string>

namespace zvk {

// Chord set-up of the main note inote of voice ivx (its words in `all`):
// heads of seconds set aside, accidentals ranked and placed. isstoresh false
// measures only: iaccroom gets the room the accidentals need, in 0.05
// note-head widths (the caller sets it to 0 first).
void precrd(int ivx, int inote, char stemchq, bool isstoresh, int& iaccroom);

// Whether a chord note of the main note has a printed accidental, or an
// arpeggio (sets the flags, never clears them).
void chkarp(int ivx, int inote, bool& isacchrd, bool& isarphrd);

// Writes the chord notes of the main note through the accumulator.
void docrd(int ivx, int inote, int idurmain, int levmid, int iv, float tnote, std::string& texlineq, int& lentexln,
           bool isdotxtup);

// The accidental macro of a note or chord note in accmacq(1:lenaccmac).
void doacc(int& iaccsh, int iaccvsh, std::string& accmacq, int& lenaccmac, std::int32_t iaccflg, int levpitch,
           int levmid, bool iscaut);

// The name of the accidental in bits 0 to 2 of iaccflg ("fl", "sh", "na",
// "dfl", "dsh"). Any other code has no symbol: "bad accidental:" and the code
// on the console, symq empty and lensym 0.
void accsym(std::int32_t iaccflg, std::string& symq, int& lensym);

// Whether an accidental code (bits 0 to 2; the big-form bit is ignored) has a
// symbol and a shape: 1, 2, 3, 5 and 6. The doubled natural forms 4 and 7
// are written nowhere and take no room.
bool accidentalWritten(int code);

}  // namespace zvk
