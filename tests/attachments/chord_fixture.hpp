// Chords set up directly in the records: a main note and its chord notes, for the chord writers' tests.
#pragma once

#include <cstdint>
#include <string>

#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/per_note_store.hpp"
#include "support/harness.hpp"

namespace zvk::test {

// One treble staff (middle line 35), one line of music, voice 1, running octave 0.
struct ChordScene {
    Harness h;
    ChordScene() {
        all.nstaves = 1;
        commvl.nvmx(1) = 1;
        commvl.ivx = 1;
        all.iv = 1;
        comcc.levmidch(1, 1) = 35;
        comoct.ioctave = 0;
    }

    // Main note ip of voice ivx at a level, a quarter, with an accidental code (0: none).
    static void mainNote(int level, int acc = 0, int ivx = 1, int ip = 1) {
        all.levnote(ivx, ip) = level;
        all.lennote(ivx, ip) = 16;
        all.iaccflg(ivx, ip) = 0;
        all.irestflg(ivx, ip) = 0;
        all.iposbm(ivx, ip) = 0;
        all.marknote(ivx, ip) = 0;
        setField(all.iaccflg(ivx, ip), field::iaccnt, acc);
        setFlag(all.iposbm(ivx, ip), field::lchord);
    }

    // Appends a chord note of main note ip of voice ivx; returns its index.
    static int chordNote(int level, int acc = 0, int ivx = 1, int ip = 1) {
        const int k = ++comtrill.ncrdnote;
        std::int32_t w = 0;
        setField(w, field::crdip, ip);
        setField(w, field::crdivx, ivx);
        setField(w, field::crdlev, level);
        if (acc != 0) {
            setFlag(w, field::crdhasac);
            setField(w, field::crdaccode, acc);
        }
        comtrill.icrdword(k) = w;
        comtrill.icrdsh(k) = 0;
        comtrill.icrdornw(k) = 0;
        return k;
    }

    static bool chordFlag(int k, BitField f) { return flagOn(comtrill.icrdword(k), f); }
    static int chordShift(int k) { return getField(comtrill.icrdsh(k), field::crdaccdx); }
    static int mainShift(int ivx = 1, int ip = 1) { return getField(all.iaccflg(ivx, ip), field::iaccdx); }
};

// The accumulator's line as text.
inline std::string lineText(const std::string& texlineq, int lentexln) {
    return texlineq.substr(0, static_cast<std::size_t>(lentexln));
}

}  // namespace zvk::test
