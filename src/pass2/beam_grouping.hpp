// Beam grouping: the beam kind of a meter, forced beams for xtuplets, the beam plan recorder and automatic beams.
#pragma once

#include <array>
#include <cstdint>

#include "common/capacities.hpp"
#include "common/table.hpp"

namespace zvk {

// Beams recorded per voice in the bar being laid out.
using BeamCountTable = Table<int, 1, kMaxStaves, "nbeamgrp">;
// Per beam group of the bar, the 32nd-note slots covered by forced beams.
using SlotMaskTable = Table<std::uint32_t, 1, kBarListEntries, "mapfb">;

// Beam kinds and the mask tables of the automatic grouping: mask i of a
// kind is one run of ones over the 32nd-note slots of a beam group (bit 0
// its first slot); an eqonly mask may only beam notes that are all eighths.
inline constexpr int kBeamKinds = 3;
inline constexpr int kMaxBeamMasks = 49;
int nummask(int ibmkind);
std::uint32_t beamMask(int i, int ibmkind);
bool eqonly(int i, int ibmkind);

// The beam kind and beam groups per bar of the meter mtrnum/mtrden (mtrden a
// note-value digit); mtrnum is set to 0.
void setmeter(int& mtrnum, int mtrden, int& ibmkind, int& ngrpbar);

// Inserts a forced beam for voice ivx starting at tstart (64ths from the
// block start), in time order, direction "x"; returns its index. The caller
// sets its end.
int addfb(int ivx, float tstart);

// Records beam k of the current voice (first and last note) in the beam plan.
void logbeam(int numbm, int ib1, int ib2);

// Beams the rest of the current voice automatically.
void findbeam(int ngrpbar, BeamCountTable& nbeamgrp, const SlotMaskTable& mapfb);

// The automatic beams chosen for a voice, in the order they were chosen:
// the first and last note of each (notes are numbered below 256). Only the
// first kMaxBeams are kept; n counts them all.
struct BeamChoice {
    static constexpr int kMaxBeams = 32;
    int n = 0;
    std::array<std::uint8_t, kMaxBeams> first{};
    std::array<std::uint8_t, kMaxBeams> last{};

    void add(int ib1, int ib2) {
        if (n < kMaxBeams) {
            first[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(ib1);
            last[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(ib2);
        }
        ++n;
    }
    bool complete() const { return n <= kMaxBeams; }
};

// findbeam, noting the beams it chose; false when it reported a problem on
// the console.
bool findbeamChoosing(int ngrpbar, BeamCountTable& nbeamgrp, const SlotMaskTable& mapfb, BeamChoice& chosen);

// Records the beams chosen (complete) as findbeam did, for the current
// voice, in the same order.
void logChosenBeams(const BeamChoice& chosen, BeamCountTable& nbeamgrp);

}  // namespace zvk
