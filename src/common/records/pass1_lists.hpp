// The first pass's count of the entries each input block will file in the second pass's side lists.
#pragma once

#include <set>

#include "common/capacities.hpp"
#include "common/table.hpp"

namespace zvk {

struct C1omlists {
    int ncrdnote1 = 0;  // chord notes
    int ntrill1 = 0;    // trills with an extension line
    int nornsh1 = 0;    // shifted ornaments
    int ncbmark1 = 0;   // breath marks and caesuras
    int ngrgrp1 = 0;    // grace-note groups
    int ngrnote1 = 0;   // grace notes
    int ndyn1 = 0;      // dynamic marks
    int ntxdyn1 = 0;    // text dynamics
    int nlitstr1 = 0;   // type-1 literal TeX strings kept for the notes
    int ivxlit1 = 0;    // voice of the last kept string
    int iplit1 = 0;     // the note it precedes
    int narpsh1 = 0;    // shifted arpeggios
    int nusrsp1 = 0;    // user spaces
    Table<int, 1, kFigureLines, "nfig1"> nfig1;   // figures of figure line 1 (voice 1) and 2
    Table<int, 1, kMaxStaves, "nusrsh1"> nusrsh1;  // user shifts of each voice
    Table<int, 1, kMaxStaves, "ndotsh1"> ndotsh1;  // dot shifts of each voice
    Table<int, 1, kMaxStaves, "nfbeam1"> nfbeam1;  // forced beams of each voice
    // Notes and rests of each bar of the block, all voices together (a
    // 16th bar is counted before the first pass refuses it).
    Table<int, 1, kMaxBarsPerBlock + 1, "nbarnotes1"> nbarnotes1;
    // The slur and tie list: records of this block plus the slurs still
    // open from earlier blocks, and the open slurs by id, staff and line.
    int nslrec1 = 0;
    std::set<int> slopen1;
    // Repeated forced beams "[:": on, their period and first start (64ths
    // from the block start, as the second pass times the voice), and
    // whether one of the repeated beams is open.
    bool fbrep1 = false;
    float fbper1 = 0.0f;
    float fbrep01 = 0.0f;
    bool fbauto1 = false;
    // Repeated ornaments that carry a trill: each later note files a trill.
    bool trillrept1 = false;
    bool trillnote1 = false;  // a trill was typed since the last main note
};

inline C1omlists c1omlists;

}  // namespace zvk
