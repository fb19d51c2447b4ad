// The note primitives.
#include "reader/note_primitives.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

constexpr float kLn2 = 0.6931472f;
constexpr int kBassMiddleLine = 23;
constexpr std::size_t kPitchColumns = 8;  // a pitch text's least width

int floorDiv(int a, int b) {
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int floorMod(int a, int b) { return a - floorDiv(a, b) * b; }

float naturalLog(float x) { return static_cast<float>(std::log(static_cast<double>(x))); }

}  // namespace

void invalidNoteValue() {
    consoleLine("You entered an invalid note value");
    stopAfterFailure();
}

namespace {

}  // namespace

int dottedLengthFlag(int len) {
    const float x = naturalLog(static_cast<float>(len)) / kLn2 + 0.0005f;
    return std::fmod(x, 1.0f) > 0.001f ? 1 : 0;
}

void istringBraced(int ivaltex, std::string& istrq, int& lenistr) {
    char text[16];
    text[0] = '{';
    char* end = std::to_chars(text + 1, text + sizeof text - 1, ivaltex).ptr;
    *end++ = '}';
    istrq.assign(text, static_cast<std::size_t>(end - text));
    lenistr = static_cast<int>(istrq.size());
}

void log2Fault(int nlogarg) {
    consoleLine("Problem in log2(): argument " + fmtNum(nlogarg) + " is not positive");
    stop1();
}

int binaryLogarithm(int n) {
    return truncInt(naturalLog(static_cast<float>(n)) / kLn2 + 0.0001f, "a binary logarithm");
}

int ncmidOfClefList(int istaff, int inote) {
    const int nentries = comcc.nclefch(istaff);
    if (nentries == 1) return comcc.levmidch(istaff, 1);
    const int jpos = getField(all.iposbm(commvl.ivx, inote), field::jposnt);
    const float t = all.tpos(jpos);
    for (int j = nentries; j >= 1; --j) {
        if (comcc.tclefch(istaff, j) - 0.001f < t) return comcc.levmidch(istaff, j);
    }
    consoleLine("Problem in ncmid()");
    stopAfterFailure();
}

int ncmidf(char clefchq) {
    constexpr std::string_view kClefs = " b6r5n4a3m2s1t0f7";
    const std::size_t at = kClefs.find(clefchq);
    const int p = at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
    return 2 * (p / 2) + 21;
}

int numclef(char clefchq) {
    // Digits stand for their clef numbers, except "7", which is the clef 9.
    if (static_cast<unsigned char>(clefchq) <= static_cast<unsigned char>('9')) {
        return clefchq == '7' ? 9 : clefchq - '0';
    }
    constexpr std::string_view kLetters = "tsmanrbxxf";
    const std::size_t at = kLetters.find(clefchq);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

namespace {

// A pitch text of at most eight characters, blank-padded to eight columns,
// stored into a text that has some other length.
[[gnu::noinline]] void storeEightColumnsResized(std::string& pitchq, const char (&text)[kPitchColumns]) {
    pitchq.resize(kPitchColumns);
    std::memcpy(pitchq.data(), text, kPitchColumns);
}

// Stores a pitch text of eight columns; the writers' texts mostly have
// their eight columns already.
inline void storeEightColumns(std::string& pitchq, const char (&text)[kPitchColumns]) {
    if (pitchq.size() != kPitchColumns) {
        storeEightColumnsResized(pitchq, text);
        return;
    }
    std::memcpy(pitchq.data(), text, kPitchColumns);
}

// The pitch text of a letter more than five octaves from the running one:
// the marks make it longer than eight characters.
[[gnu::noinline]] void longOctavePitch(std::string& pitchq, char letter, char mark, std::size_t nmarks) {
    pitchq.assign(nmarks + 3, ' ');
    char* const out = pitchq.data();
    out[0] = '{';
    for (std::size_t k = 1; k <= nmarks; ++k) out[k] = mark;
    out[nmarks + 1] = letter;
    out[nmarks + 2] = '}';
}

// The pitch text of a letter in another octave than the running one: the
// octave marks and the letter in braces; the octave becomes the running one.
inline void octavePitch(std::string& pitchq, int& lenpitch, char letter, int octave) {
    const int diff = octave - comoct.ioctave;
    const char mark = diff > 0 ? chax(39) : chax(96);
    const auto nmarks = static_cast<std::size_t>(std::abs(diff));
    const std::size_t len = nmarks + 3;
    comoct.ioctave = octave;
    lenpitch = static_cast<int>(len);
    if (len > kPitchColumns) {
        longOctavePitch(pitchq, letter, mark, nmarks);
        return;
    }
    // The usual text, of a few marks, is built on the stack and stored in one piece.
    char text[kPitchColumns];
    std::memset(text, ' ', kPitchColumns);
    text[0] = '{';
    for (std::size_t k = 1; k <= nmarks; ++k) text[k] = mark;
    text[nmarks + 1] = letter;
    text[nmarks + 2] = '}';
    storeEightColumns(pitchq, text);
}

}  // namespace

void notefqInFull(std::string& pitchq, int& lenpitch, int levpitch, int levmid) {
    // The usual levels take their letter and octave from the table.
    const unsigned n = static_cast<unsigned>(levpitch + 1);
    const bool inTable = n < kLevelPitches.size();
    const int step = inTable ? kLevelPitches[n].step : floorMod(levpitch + 1, 7);
    const int octave = inTable ? kLevelPitches[n].octave : floorDiv(levpitch + 1, 7) - 4;
    char letter = chax(97 + step);
    // The letter is one of a..g, so its upper case is 32 codes down.
    if (levmid == kBassMiddleLine) letter = static_cast<char>(letter - 32);
    if (octave != comoct.ioctave) {
        octavePitch(pitchq, lenpitch, letter, octave);
        return;
    }
    // The letter alone, written with its seven blanks in one piece.
    char text[kPitchColumns];
    std::memset(text, ' ', sizeof text);
    text[0] = letter;
    lenpitch = 1;
    storeEightColumns(pitchq, text);
}

char udfq(int levnote, int levmid) {
    if (levnote < levmid) return 'd';
    if (levnote == levmid && combc.bassmidup && levmid == kBassMiddleLine) return 'd';
    return 'u';
}

}  // namespace zvk
