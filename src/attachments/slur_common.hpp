// Steps that the font and PostScript slur writers share: stems, sides, slots, corrections, texts and the list's compaction.
#pragma once

#include <cstdint>
#include <string>

namespace zvk {

// Slur number of slot k in TeX (11 - k): one digit, or "{10}" / "{11}".
std::string slurNumberText(int slot);
// Appends the slur number of slot k to out.
void appendSlurNumberText(std::string& out, int slot);

// The pitch text of a level against a middle line (moves the running octave).
std::string pitchText(int level, int levmid);
// Appends the pitch text to out.
void appendPitchText(std::string& out, int level, int levmid);

// x with one decimal in exactly that width.
std::string oneDecimalText(float x);
// Appends that text to out.
void appendOneDecimalText(std::string& out, float x);

// The note a slur writer handles, with what its records need of it.
struct SlurNote {
    int levnote = 0;
    int inote = 0;
    int iv = 0;
    int kvinst = 0;
    bool lbmopen = false;
    int levmid = 0;
    char ulbeam = ' ';
    float durpos = 0.0f;
    int ivx = 0;
    std::int32_t marknote = 0;
    std::int32_t iposbm = 0;
    std::int32_t iornflg = 0;
    std::int32_t iaccflg = 0;
    bool stemup = false;
    bool chord = false;
};

// The note inote of the current voice with its words and its stem flag.
SlurNote slurNote(int levnote, int inote, int iv, int kvinst, bool lbmopen, int levmid, char ulbeam, float durpos);

// Record i belongs to the note.
bool recordOfNote(int i, const SlurNote& n);

// Side of a start without a typed side.
char defaultSide(const SlurNote& n, int lev);

// Side of a start: the typed side, else the default one; an upward side is
// also set in the start record's first word w1.
char startSide(const SlurNote& n, std::int32_t& w1, int lev);

// Vertical shift that keeps a slur on the note-head side clear of a "." or
// "_" ornament (0 when none applies).
int ornamentClearance(const SlurNote& n, char side);

// Horizontal correction for a chord note's shifted head, tenths.
int chordHeadShift(const SlurNote& n, std::int32_t w2, int lev, char side);

// The highest free slot, taken (marked in use); the thirteenth slur ends the run.
int takeSlot();

// The end record's start: the nearest earlier record of the same staff,
// line and id; none ends the run.
int matchingStart(int i);

// End record i and the start j it closes: the record's words, its id,
// offsets and level, the start's slot (now comslur.islurno) and side.
struct SlurEnd {
    std::int32_t w1;
    std::int32_t w2;
    std::int32_t w3;
    int id;
    int dy;
    int dx;
    int lev;
    int j;
    int slot;
    char side;
};
SlurEnd readSlurEnd(int i);

// Offset field "{x}" of dx tenths ("" when dx is 0).
std::string offsetText(int dx);
// Appends the offset field to out.
void appendOffsetText(std::string& out, int dx);

// A start at the note reached the written level: the raise of the bar number.
void raiseBarNumber(const SlurNote& n, int level, int id);
// An end at the note: the raise goes when its slur ends.
void dropBarNumber(const SlurNote& n, int id);

// MIDI tie candidates of a start and an end (only while MIDI is on).
void tieCandidateStart(const SlurNote& n, int lev, bool merged);
void tieCandidateEnd(const SlurNote& n, int lev, bool& merged);

// Removes every record whose first word is 0; the later ones move up.
void compactSlurList();

// Ends the run with the thirteenth-slur message.
[[noreturn]] void thirteenthSlur();

}  // namespace zvk
