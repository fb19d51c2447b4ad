// The working tables of one call of the bar writer, shared by its segment loop, its pre-scan and the note sequence.
#pragma once

#include <string>

#include "common/capacities.hpp"
#include "common/table.hpp"
#include "pass2/bar_layout.hpp"

namespace zvk {

struct BarCall {
    // Per voice.
    Table<int, 1, kMaxStaves, "kask"> kask;          // next space request to place
    Table<int, 1, kMaxStaves, "kbmscan"> kbmscan;    // the pre-scan's beam counter
    Table<int, 1, kMaxStaves, "inbmscan"> inbmscan;  // the pre-scan is inside that beam
    Table<std::string, 1, kMaxStaves, "restq"> restq;  // rest macro of a centred full-bar rest
    Table<int, 1, kMaxStaves, "lenrest"> lenrest;
    Table<float, 1, kMaxStaves, "gaftwidv"> gaftwidv;    // width of an after-grace group that does not fit
    Table<float, 1, kMaxStaves, "gaftroomv"> gaftroomv;  // room from its note to the bar end
    // Per figure line: next figure to write.
    Table<int, 1, kFigureLines, "kfig"> kfig;

    bool clefseg = false;      // a clef change falls at the start of the current segment
    bool centredrest = false;  // a centred full-bar rest occurred in the bar
    int itrpt = -1;            // time of a mid-bar repeat in the segment being measured (-1: none)
    int itkey = -1;            // time of a mid-bar key change there (-1: none)

    // The segment and note being written.
    int iseg = 0;
    float tnow = 0.0f;       // the voice's running time in the segment, 64ths
    bool octreset = false;   // the running octave is reset at the voice's next note
    int kline = 1;           // line of the staff being written
    int ninstr = 0;
    BarArrays* bar = nullptr;

    std::string texlineq;  // the TeX line being built
    int lentexln = 0;
};

inline BarCall barcall;

// The note sequence: writes the note of entry all.jposcur (voice commvl.ivx,
// staff all.iv, line barcall.kline) into the TeX line.
void writeNote();

// The automatic rest level of the rest ip of voice ivx (staff iv, line k):
// stores the level + 100 in levnote when the rest is to move.
void placeRest(int ivx, int iv, int k, int ip, float tnow);

// The extra-space pre-scan of segment iseg of the bar.
void prescanSegment(int iseg, const BarArrays& bar);

// The staff of voice ivx; a voice on no staff stops the run.
int staffOfVoice(int ivx);

}  // namespace zvk
