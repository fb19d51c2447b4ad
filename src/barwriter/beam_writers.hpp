// The writers of beamed groups: the beam's geometry, the opening macro at a group's first note, the texts of its later notes, and xtuplet numbers and brackets.
#pragma once

#include <cstdint>
#include <string>

#include "pass2/bar_layout.hpp"

namespace zvk {

// Opens the current beam of voice ivx at the note of entry jposcur (segment
// iseg of the bar laid out in `bar`): the opening text in notexq(1:lnote).
// The levels that ornamented notes must clear go to barwork.levused.
void beamstrt(std::string& notexq, int& lnote, int iseg, const BarArrays& bar);

// The first note of a beam of more than one note, a note inside it, and its
// last note: each text in notexq(1:lnote), lnote 0 when there is nothing.
void beamn1(std::string& notexq, int& lnote);
void beamid(std::string& notexq, int& lnote);
void beamend(std::string& notexq, int& lnote);

// Appends one beam-level macro: the backslash, the kind letter, n times "b",
// the side letter and the beam number of voice ivx (ivx mod 12). lnote 0 or
// less starts the text afresh. More than four levels mark musixbbm as used.
void ntrbbb(int n, char kindq, char sideq, int ivx, std::string& notexq, int& lnote);

// The geometry of beam ibmcur(ivx) of the current voice: its non-rest notes
// (comipb, comxtup.xbmnote), slope, start level, xtuplets and the levels at
// its notes where a later beam continues. A beam that begins with a rest
// sets strtmid.ibmstate(ivx) to 1.
void setupb();

// The least-squares slope and start level of the beam setupb measured.
void setbm2();

// The level to use for one note of an xtuplet: its own level, or for a rest
// its offset from the middle line levmid moved toward the note heads by its
// multiplicity (iud +1 note heads above, -1 below).
int levrn(int levnote, std::int32_t irestflg, int iud, int levmid, int mult);

// Where the number of the xtuplet of n notes starting at note f of the
// current voice goes: iud the note-head side, ivxt the side of the number
// (+1 above, -1 below), ixtoff ivxt when it is on the stem side else 0,
// xlev the level of its middle.
void xtupletSide(int f, int n, int& iud, int& ivxt, int& ixtoff, float& xlev);

// Writes the xtuplet number macro into notexq (from its first character)
// and gives the level levnum it is written at; xxtmid is moved by the
// half-head and user shifts.
void putxtn(int ntupl, int ixtoff, int multb, int iud, float hdwidth, float ptperel1, int levbmstrt, int ibmslope,
            float slopefac, float xlev, std::int32_t marknote, int& lnote, std::string& notexq, int levmid,
            int& levnum, float& xxtmid, int ivxt, std::int32_t irestflg, bool lxtbrkt);

// The bracket of an unbeamed xtuplet whose number was just written at level
// levnum on side ivxt, first note f in segment iseg: appended to notexq.
void xtbracket(int f, int levnum, int ivxt, int iseg, const BarArrays& bar, std::string& notexq, int& lnote);

// Shared pieces of the number and bracket texts: an offset or length with
// two decimals ("0.50", "2.50", "12.50", "-0.30"), and a slope ("3",
// "{-2}", "{12}").
std::string xtupletOffsetText(float x);
std::string slopeText(int slope);
// Appends the slope text to out.
void appendSlopeText(std::string& out, int slope);

}  // namespace zvk
