// Counting, in the first pass, the entries each input block files in the
// second pass's side lists, and refusing the symbol that would overflow one.
#include "pass1/scan_list_limits.hpp"

#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "common/capacities.hpp"
#include "common/format.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/pass1_lists.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/pass2_state.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

namespace {

// Refuses the symbol at `icolumn`: its list of `capacity` entries is full.
[[noreturn, gnu::noinline, gnu::cold]] void refuseFullList(int capacity, int icolumn, std::string_view what,
                                                           std::string_view scope) {
    scanError(icolumn, "Too many " + std::string(what) + " in " + std::string(scope) + " (at most " +
                           fmtNum(capacity) + ")!");
}

// Files one more entry in a list of `capacity` entries, or refuses the
// symbol at `icolumn` when the list is full.
inline void fileEntry(int& count, int capacity, int icolumn, std::string_view what, std::string_view scope) {
    if (count >= capacity) [[unlikely]]
        refuseFullList(capacity, icolumn, what, scope);
    ++count;
}

constexpr std::string_view kBlock = "this input block";

// Time of the current voice from the block start, 64ths, as the second
// pass counts it: the first pass starts again after a pickup bar.
float voiceTime() {
    const int ivx = c1ommvl.ivx1;
    const bool afterPickup = a1ll.firstblk && a1ll.lenpick != 0 && a1ll.lenbar != a1ll.lenpick;
    return static_cast<float>(a1ll.itimeblk(ivx) + (afterPickup ? a1ll.lenpick : 0));
}

// A repeated forced beam starts or ends at the current time.
bool onRepeatPeriod() {
    if (!c1omlists.fbrep1 || c1omlists.fbper1 <= comtol.comptol) return false;
    return std::fmod(voiceTime() - c1omlists.fbrep01, c1omlists.fbper1) < comtol.comptol;
}

// The node of the last slur shut, kept for the next one opened: a slur or
// tie opens and shuts at nearly every use, and a node kept saves taking
// and giving back memory each time.
std::set<int>::node_type spareSlurNode;

// Opens the slur of `key` in the open-slur set, or shuts it when open.
void toggleOpenSlur(int key) {
    auto& open = c1omlists.slopen1;
    const auto it = open.find(key);
    if (it != open.end()) {
        spareSlurNode = open.extract(it);
        return;
    }
    if (spareSlurNode.empty()) {
        open.insert(key);
        return;
    }
    spareSlurNode.value() = key;
    open.insert(std::move(spareSlurNode));
}

}  // namespace

// startBlockLists names every member of the record: one added to the record
// must be set back there too (this trips when the record's size changes).
static_assert(sizeof(C1omlists) == 288 + sizeof(std::set<int>),
              "a member added to C1omlists must be set back in startBlockLists");

void startBlockLists() {
    // Every count and flag goes back to its start value, one by one: a
    // clear of the whole record at every block takes a string store that
    // costs more to start than the fields themselves. Slurs still open stay
    // in the list.
    C1omlists& l = c1omlists;
    l.ncrdnote1 = 0;
    l.ntrill1 = 0;
    l.nornsh1 = 0;
    l.ncbmark1 = 0;
    l.ngrgrp1 = 0;
    l.ngrnote1 = 0;
    l.ndyn1 = 0;
    l.ntxdyn1 = 0;
    l.nlitstr1 = 0;
    l.ivxlit1 = 0;
    l.iplit1 = 0;
    l.narpsh1 = 0;
    l.nusrsp1 = 0;
    l.nfig1.fill(0);
    l.nusrsh1.fill(0);
    l.ndotsh1.fill(0);
    l.nfbeam1.fill(0);
    l.nbarnotes1.fill(0);
    l.nslrec1 = static_cast<int>(l.slopen1.size());
    l.fbrep1 = false;
    l.fbper1 = 0.0f;
    l.fbrep01 = 0.0f;
    l.fbauto1 = false;
    l.trillrept1 = false;
    l.trillnote1 = false;
}

void resetBlockLists() { c1omlists = C1omlists{}; }

void countChordNote(int icolumn) { fileEntry(c1omlists.ncrdnote1, kChordNotes, icolumn, "chord notes", kBlock); }

void countTrill(int icolumn) {
    fileEntry(c1omlists.ntrill1, kTrillRecords, icolumn, "trills with an extension line", kBlock);
}

void countOrnamentShift(int icolumn) {
    fileEntry(c1omlists.nornsh1, kOrnamentShifts, icolumn, "shifted ornaments", kBlock);
}

void countBreathMark(int icolumn) {
    fileEntry(c1omlists.ncbmark1, kBreathMarks, icolumn, "breath marks and caesuras", kBlock);
}

void countGraceGroup(int icolumn) { fileEntry(c1omlists.ngrgrp1, kGraceGroups, icolumn, "grace-note groups", kBlock); }

void countGraceNote(int icolumn) { fileEntry(c1omlists.ngrnote1, kGraceNotes, icolumn, "grace notes", kBlock); }

void countDynamic(int icolumn, bool isText) {
    fileEntry(c1omlists.ndyn1, kDynamics, icolumn, "dynamic marks", kBlock);
    if (isText) fileEntry(c1omlists.ntxdyn1, kTextDynamics, icolumn, "text dynamics", kBlock);
}

void countLiteralString(int icolumn, int ipnext) {
    // A string for the same note of the same voice as the last one kept is
    // appended to it.
    const int ivx = c1ommvl.ivx1;
    if (c1omlists.nlitstr1 > 0 && c1omlists.ivxlit1 == ivx && c1omlists.iplit1 == ipnext) return;
    fileEntry(c1omlists.nlitstr1, kLiteralStrings, icolumn, "literal TeX strings before notes", kBlock);
    c1omlists.ivxlit1 = ivx;
    c1omlists.iplit1 = ipnext;
}

void countArpeggioShift(int icolumn) {
    fileEntry(c1omlists.narpsh1, kArpeggioShifts, icolumn, "shifted arpeggios", kBlock);
}

void countUserSpace(int icolumn) { fileEntry(c1omlists.nusrsp1, kUserSpaces, icolumn, "user spaces", kBlock); }

void countFigure(int icolumn) {
    const int k = c1ommvl.ivx1 == 1 ? 1 : 2;
    fileEntry(c1omlists.nfig1(k), kFiguresPerLine, icolumn, "figures", k == 1 ? "voice 1 in this input block"
                                                                          : "the second figure voice in this input block");
}

void countUserShift(int icolumn) {
    fileEntry(c1omlists.nusrsh1(c1ommvl.ivx1), kUserShifts, icolumn, "user shifts", "one voice in this input block");
}

void countDotShift(int icolumn) {
    fileEntry(c1omlists.ndotsh1(c1ommvl.ivx1), kUserShifts, icolumn, "dot shifts", "one voice in this input block");
}

void countForcedBeam(int icolumn) {
    fileEntry(c1omlists.nfbeam1(c1ommvl.ivx1), kForcedBeams, icolumn, "forced beams", "one voice in this input block");
}

void noteBeamStart(bool repeated) {
    c1omlists.fbrep1 = repeated;
    c1omlists.fbauto1 = false;
    if (!repeated) return;
    c1omlists.fbper1 = -voiceTime();
    c1omlists.fbrep01 = voiceTime();
}

void noteBeamEnd() {
    if (c1omlists.fbrep1 && c1omlists.fbper1 < comtol.comptol) c1omlists.fbper1 += voiceTime();
}

void countBeamAtRepeatNote(int icolumn) {
    if (c1omget.fbeamon1 || c1omlists.fbauto1 || !onRepeatPeriod()) return;
    countForcedBeam(icolumn);
    c1omlists.fbauto1 = true;
}

void endNoteOfRepeatBeam() {
    if (c1omlists.fbauto1 && onRepeatPeriod()) c1omlists.fbauto1 = false;
}

void countSlur(int icolumn, char symbol) {
    fileEntry(c1omlists.nslrec1, kSlurRecords, icolumn, "slurs and ties",
              "this input block, with those still open");
    // The records of one id, staff and line of the staff alternate start
    // and end. A font-based tie has id 1; else the character after the
    // symbol is the id unless it is an option.
    const Line& line = a1ll.srclineq;
    const char next = line(icolumn + 1);
    int id = 32;
    if (symbol == 't' && comslur.fontslur) {
        id = 1;
    } else if (isDigitChar(next) || (next >= 'A' && next <= 'Z' && next != 'H')) {
        id = static_cast<unsigned char>(next);
    }
    const int kv = c1ommvl.ivx1 > a1ll.nv1 ? 2 : 1;
    const int key = (id * (kMaxStaves + 1) + a1ll.iv1) * 3 + kv;
    toggleOpenSlur(key);
}

void noteTrillTyped() { c1omlists.trillnote1 = true; }

void noteRepeatedOrnaments() { c1omlists.trillrept1 = c1omlists.trillnote1; }

void countXtupletBeam(int icolumn) {
    if (c1omget.fbeamon1 || c1omlists.fbauto1) return;
    countForcedBeam(icolumn);
}

void refuseBarNotes(int icolumn) {
    scanError(icolumn, "A bar can hold at most " + fmtNum(kBarListEntries) + " notes and rests in all voices!");
}

}  // namespace zvk
