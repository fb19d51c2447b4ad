// Scanning music without a header: the records a block starts from, and
// running the scanner over blocks.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/format.hpp"
#include "common/records/inbuff.hpp"
#include "common/records/pass1_state.hpp"
#include "pass1/scan_block.hpp"
#include "pass1/scanner.hpp"
#include "support/harness.hpp"

namespace zvk::test {

struct ScanSetup {
    int nv1 = 1;
    int lenbarful = 64;  // 4/4
    int lenpick = 0;
};

class MusicScan {
public:
    // Loads the music and sets the records as the first pass does after
    // the header.
    explicit MusicScan(const std::string& music, ScanSetup setup = {}) {
        h.load(music);
        inbuff.inextln = 1;
        inbuff.ibufpos = 0;
        a1ll.nv1 = setup.nv1;
        a1ll.lenbarful = setup.lenbarful;
        a1ll.lenpick = setup.lenpick;
        a1ll.lenbar = setup.lenpick != 0 ? setup.lenpick : setup.lenbarful;
        c1omnotes.ibaroff1 = setup.lenpick != 0 ? 1 : 0;
        a1ll.firstblk = true;
        a1ll.icol1 = 128;
    }

    // Scans one block; the exit status it stopped with, or -1 when the
    // block ended (or the input did).
    int block() {
        return stopStatus([this] {
            startInputBlock();
            isinblock = true;
            while (isinblock) {
                g1etnote(isinblock, lfigon, isoptim);
                if (c1omget.inputend1) break;
            }
        });
    }

    // Scans one block and goes on to the next as the first pass does
    // between blocks (without measuring).
    int nextBlock() {
        a1ll.firstblk = false;
        if (a1ll.lenpick != 0) a1ll.lenbar = a1ll.lenbarful;
        c1omnotes.ibarcnt += a1ll.nbarblk;
        return block();
    }

    Harness h;
    bool isinblock = true;
    int lfigon = 0;
    bool isoptim = false;
};

// The report's marker line for a column.
inline std::string markerAt(int col) { return "\n" + std::string(static_cast<std::size_t>(col), ' ') + "v\n"; }

// The error report of a scan that stopped: its line, message (as shown, up
// to its "!") and marker column, and the error record.
inline void expectScanReport(const Harness& h, int line, const std::string& message, int col) {
    const std::string console = h.console();
    EXPECT_NE(console.find("ERROR in line " + std::to_string(line) + ", bar "), std::string::npos) << console;
    EXPECT_NE(console.find(" " + message + "\n"), std::string::npos) << console;
    EXPECT_NE(console.find(markerAt(col)), std::string::npos) << console;
    EXPECT_EQ(h.errorRecord(), fmtInt(line, 6) + "\n");
}

}  // namespace zvk::test
