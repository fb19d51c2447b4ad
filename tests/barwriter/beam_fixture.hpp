// A one-staff, one-voice bar for the beam writers: treble clef (middle line 35), notes set directly.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "barwriter/beam_writers.hpp"
#include "common/records/bar_layout.hpp"
#include "common/records/bar_writer_state.hpp"
#include "common/records/beam_state.hpp"
#include "common/records/deferred_values.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/per_note_store.hpp"
#include "support/harness.hpp"

namespace zvk::test {

class BeamFixture : public ::testing::Test {
protected:
    void SetUp() override {
        all.nstaves = 1;
        commvl.nvmx(1) = 1;
        commvl.ivx = 1;
        all.iv = 1;
        for (int v = 1; v <= 12; ++v) comcc.levmidch(v, 1) = 35;
        all.slopefac = 4.0f;
        all.ibmcur(1) = 1;
        comoct.ioctave = 0;
        all.isyscnt = 2;
        strtmid = Strtmid{};
        comxtup = Comxtup{};
        comipb = Comipb{};
        comdraw = Comdraw{};
        combjmp = Combjmp{};
        combbm = Combbm{};
        barwork = Barwork{};
    }

    // Note ip of voice ivx: level, duration in 64ths, beam multiplicity
    // (1 eighth .. 4 sixty-fourth, 0 quarter), position in elastic units.
    static void note(int ip, int level, int len, int mult, float x, int ivx = 1) {
        all.levnote(ivx, ip) = level;
        all.lennote(ivx, ip) = len;
        all.mbeamst(ivx, ip) = 0;
        all.iposbm(ivx, ip) = 0;
        all.iaccflg(ivx, ip) = 0;
        all.marknote(ivx, ip) = 0;
        all.irestflg(ivx, ip) = 0;
        all.iornflg(ivx, ip) = 0;
        setField(all.mbeamst(ivx, ip), field::mult8, mult + 8);
        setField(all.iposbm(ivx, ip), field::jposnt, ip);
        all.xnotesk(ivx, ip) = x;
        comeskz2.eskzadj(ivx, ip) = x;
    }
    static void rest(int ip, int len, int mult, float x, int ivx = 1) {
        note(ip, 0, len, mult, x, ivx);
        setFlag(all.irestflg(ivx, ip), field::lrest);
    }
    // Beam 1 of voice ivx from note first to note last, stem side side.
    static void beam(int first, int last, char side, int ivx = 1) {
        all.ibmcur(ivx) = 1;
        all.ipbmfst(ivx, 1) = first;
        all.ipbmlst(ivx, 1) = last;
        all.ulbeam(ivx, 1) = side;
    }
    // The note being written: entry ip of the bar list is note ip.
    static void at(int ip, int ivx = 1) {
        commvl.ivx = ivx;
        all.jposcur = ip;
        all.ippos(ip) = ip;
    }

    Harness h;
};

}  // namespace zvk::test
