// Reading music as the second pass does: optionally after the first pass over the same input, then block by block.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/pass1_state.hpp"
#include "common/records/per_note_store.hpp"
#include "pass1/pass1_driver.hpp"
#include "reader/pass2_setup.hpp"
#include "support/harness.hpp"

namespace zvk::test {

// A header of `staves` staves (one instrument each, treble clefs unless
// given), meter and pickup as given, one page, one system.
inline std::string header2(int staves = 1, const std::string& meter = "4 4 4 4", const std::string& pickup = "0",
                           const std::string& clefs = "") {
    std::string names;
    for (int i = 1; i <= staves; ++i) names += "Inst" + std::to_string(i) + "\n";
    const std::string c = clefs.empty() ? std::string(static_cast<std::size_t>(staves), 't') : clefs;
    return std::to_string(staves) + " " + std::to_string(staves) + " " + meter + " " + pickup + " 0 1 1 20 0\n" +
           names + c + "\n./\n";
}

class SecondPassRead {
public:
    // Loads the input; with firstPass the first pass runs over it first and
    // must end without a fault.
    explicit SecondPassRead(const std::string& input, bool firstPass = true) {
        h.load(input);
        if (firstPass) {
            SystemTable nbarpsys;
            nbarpsys(1) = 0;
            bool isfirst = true;
            int nsysout = 0;
            bool optim = false;
            pass1Status = stopStatus([&] { zvka("song", 4, isfirst, nsysout, nbarpsys, optim); });
        }
    }

    // The pass start; the exit status it stopped with, or -1.
    int start(bool isfinal = true, HandoverStart handover = {}) {
        return stopStatus([&] { startSecondPass(isfinal, handover); });
    }

    // Reads the next block; the exit status it stopped with, or -1. `ended`
    // tells whether the input ended instead of the block.
    int block() {
        return stopStatus([&] {
            // What the driver does after reading and writing the block before.
            if (nblocks++ > 0) {
                finishInputBlock2();
                afterBlockWritten2();
            }
            startInputBlock2();
            ended = !readInputBlock();
        });
    }

    Harness h;
    int pass1Status = -1;
    bool ended = false;
    int nblocks = 0;
};

// Reads the first block of a piece after the first pass over the same input.
inline void readBlockAfterFirstPass(SecondPassRead& r) {
    ASSERT_EQ(r.pass1Status, -1) << r.h.console();
    ASSERT_EQ(r.start(), -1) << r.h.console();
    ASSERT_EQ(r.block(), -1) << r.h.console();
    ASSERT_FALSE(r.ended);
}

// The stored durations and pitch levels of a voice's notes.
inline std::vector<int> lengths(int ivx) {
    std::vector<int> v;
    for (int i = 1; i <= all.nn(ivx); ++i) v.push_back(all.lennote(ivx, i));
    return v;
}

inline std::vector<int> levels(int ivx) {
    std::vector<int> v;
    for (int i = 1; i <= all.nn(ivx); ++i) v.push_back(all.levnote(ivx, i));
    return v;
}

}  // namespace zvk::test
