// Note primitives: durations, pitch levels, clefs, pitch letters, TeX arguments, stem and slur directions.
#pragma once

#include <array>
#include <cstring>
#include <string>

#include "common/records/constant_tables.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "driver/meter_fields.hpp"
#include "driver/note_fields.hpp"
#include "reader/small_argument_memo.hpp"

namespace zvk {

using LennoteTable = decltype(All::lennote);

// Ends the run for a duration code that stands for no note value.
[[noreturn]] void invalidNoteValue();

// Duration in 64ths of a duration code (or meter denominator); dotq "d"
// makes it dotted (times 3, halved and truncated).
inline int ifnodur(int ndurcode, char dotq) {
    if (static_cast<unsigned>(ndurcode) >= kCodeLengths.size()) [[unlikely]]
        invalidNoteValue();
    int len = kCodeLengths[static_cast<std::size_t>(ndurcode)];
    if (len == 0) [[unlikely]]
        invalidNoteValue();
    if (dotq == 'd') len = len * 3 / 2;
    return len;
}

// Pitch level of a note letter a..g in octave ioctnote, transposition included.
// The step from c of every character code: (code - 92) taken modulo 7 into 0..6.
inline constexpr std::array<unsigned char, 256> kLetterSteps = [] {
    std::array<unsigned char, 256> steps{};
    for (int code = 0; code < 256; ++code) {
        int step = (code - 92) % 7;
        if (step < 0) step += 7;
        steps[static_cast<std::size_t>(code)] = static_cast<unsigned char>(step);
    }
    return steps;
}();
inline int ifnolev(char noteq, int ioctnote) {
    const int step = kLetterSteps[static_cast<unsigned char>(noteq)];
    return 7 * ioctnote + step + comtrans.itransp + 1;
}

// 1 for a length that is not a power of two, else 0 (worked out anew).
int dottedLengthFlag(int len);

// The memos of dottedLengthFlag and binaryLogarithm.
inline SmallArgumentMemo dottedLengths;
inline SmallArgumentMemo binaryLogarithms;

// A length that is not a power of two (worked out once for each length).
inline bool isDottedLength(int len) { return dottedLengths(len, dottedLengthFlag) != 0; }

// A positive power of two: the length of every plain note value, of which
// dottedLengthFlag gives 0.
inline bool isPowerOfTwoLength(int len) { return len > 0 && (len & (len - 1)) == 0; }

// The note's duration is dotted or double-dotted: not a power of two, and
// not a note of an xtuplet. Most notes are plain, their lengths powers of two.
inline bool isdotted(const LennoteTable& lennote, int ivx, int inote) {
    const int len = lennote(ivx, inote);
    if (len == 0 || isPowerOfTwoLength(len)) return false;
    if (inote > 1 && lennote(ivx, inote - 1) == 0) return false;
    return isDottedLength(len);
}

// An integer of more than one character as a TeX macro argument, in braces.
void istringBraced(int ivaltex, std::string& istrq, int& lenistr);

// An integer as a TeX macro argument: one digit alone, anything longer in braces.
inline void istring(int ivaltex, std::string& istrq, int& lenistr) {
    if (ivaltex < 0 || ivaltex > 9) {
        istringBraced(ivaltex, istrq, lenistr);
        return;
    }
    istrq.clear();
    istrq += static_cast<char>('0' + ivaltex);
    lenistr = 1;
}

// Integer part of the binary logarithm of a positive integer. An argument
// of 0 or below is an internal error: a console line naming log2, status 1.
[[noreturn]] void log2Fault(int nlogarg);
int binaryLogarithm(int n);  // worked out anew
inline int log2(int nlogarg) {
    if (nlogarg <= 0) log2Fault(nlogarg);
    return binaryLogarithms(nlogarg, binaryLogarithm);
}

// Middle-line level of staff istaff at note inote of the current voice.
// With one clef entry that entry holds; otherwise the entry in force at the
// note's time, found by ncmidOfClefList.
int ncmidOfClefList(int istaff, int inote);
inline int ncmid(int istaff, int inote) {
    if (comcc.nclefch(istaff) == 1) return comcc.levmidch(istaff, 1);
    return ncmidOfClefList(istaff, inote);
}

// Middle-line level of a clef character.
int ncmidf(char clefchq);

// MusiXTeX clef number of a clef character.
int numclef(char clefchq);

// MusiXTeX pitch text of a level: the letter, with octave marks and braces
// when its octave differs from the running octave ioctave, which it then
// becomes. pitchq is blank-padded to at least 8 characters; lenpitch is
// the length of the text.
void notefqInFull(std::string& pitchq, int& lenpitch, int levpitch, int levmid);

// The letter (0 for a to 6 for g) and the octave of the levels -1 to 254.
struct LevelPitch {
    unsigned char step;
    signed char octave;
};
inline constexpr std::array<LevelPitch, 256> kLevelPitches = [] {
    std::array<LevelPitch, 256> pitches{};
    for (int n = 0; n < 256; ++n) {
        pitches[static_cast<std::size_t>(n)] = {static_cast<unsigned char>(n % 7), static_cast<signed char>(n / 7 - 4)};
    }
    return pitches;
}();

// notefq's common case, a letter in the running octave into a text that
// already has its eight columns, is inline: the writers ask for a pitch
// with every note.
inline void notefq(std::string& pitchq, int& lenpitch, int levpitch, int levmid) {
    constexpr int kBassMiddleLine = 23;
    constexpr std::size_t kPitchColumns = 8;
    const unsigned n = static_cast<unsigned>(levpitch + 1);
    if (n >= kLevelPitches.size() || kLevelPitches[n].octave != comoct.ioctave || pitchq.size() != kPitchColumns) {
        notefqInFull(pitchq, lenpitch, levpitch, levmid);
        return;
    }
    const char lower = static_cast<char>('a' + kLevelPitches[n].step);
    char* out = pitchq.data();
    out[0] = levmid == kBassMiddleLine ? static_cast<char>(lower - 32) : lower;
    std::memset(out + 1, ' ', kPitchColumns - 1);
    lenpitch = 1;
}

// Default slur side: "u" or "d".
char udfq(int levnote, int levmid);

// Default stem direction of a level: "u" or "l".
inline char ulfq(float xlevel, int levmid) {
    constexpr int kBassMiddleLine = 23;
    const float d = xlevel - static_cast<float>(levmid);
    if (d < -0.001f) return 'u';
    if (d < 0.001f && combc.bassmidup && levmid == kBassMiddleLine) return 'u';
    return 'l';
}

// Stem direction of a note: "u" or "l".
inline char udqq(int levpitch, int levmid, int marknote, int nvmx, int ivx, int nstaves) {
    if (flagOn(marknote, field::lstemfix)) return flagOn(marknote, field::lstemup) ? 'u' : 'l';
    if (nvmx == 1) return ulfq(static_cast<float>(levpitch), levmid);
    return ivx > nstaves ? 'u' : 'l';
}

}  // namespace zvk
