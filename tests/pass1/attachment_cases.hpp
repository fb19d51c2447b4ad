// Case tables for the scanner's note attachments: music that must pass, and
// music that must stop with a given report at a given column.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/records/pass1_state.hpp"
#include "common/records/pass2_state.hpp"
#include "pass1/scan_fixture.hpp"

namespace zvk::test {

struct AttachmentCase {
    const char* name;
    const char* music;           // whole blocks of music, lines separated by "\n"
    const char* message = "";    // the report's message as shown, up to its "!" ("" when accepted)
    int col = 0;                 // the column marked
    int line = 1;                // the line reported
    int nv1 = 1;                 // staves
    bool postscript = false;     // PostScript slurs ("Ap")
    int lenpick = 0;             // pickup, 64ths
};

inline void PrintTo(const AttachmentCase& c, std::ostream* os) { *os << c.name; }

inline std::string caseName(const ::testing::TestParamInfo<AttachmentCase>& info) { return info.param.name; }

// Scans every block of the case; the exit status of the scan (-1: no stop).
inline int scanCase(MusicScan& scan, const AttachmentCase& c) {
    comslur.fontslur = !c.postscript;
    int status = scan.block();
    while (status == -1 && !c1omget.inputend1) status = scan.nextBlock();
    return status;
}

inline void expectAccepted(const AttachmentCase& c) {
    MusicScan scan(c.music, {.nv1 = c.nv1, .lenbarful = 64, .lenpick = c.lenpick});
    EXPECT_EQ(scanCase(scan, c), -1) << scan.h.console();
    EXPECT_EQ(scan.h.console().find("ERROR"), std::string::npos) << scan.h.console();
}

inline void expectRefused(const AttachmentCase& c) {
    MusicScan scan(c.music, {.nv1 = c.nv1, .lenbarful = 64, .lenpick = c.lenpick});
    ASSERT_EQ(scanCase(scan, c), 1) << scan.h.console();
    const std::string console = scan.h.console();
    EXPECT_NE(console.find("ERROR in line " + std::to_string(c.line) + ", bar "), std::string::npos) << console;
    EXPECT_NE(console.find(std::string(" ") + c.message + "\n"), std::string::npos) << console;
    EXPECT_NE(console.find(markerAt(c.col)), std::string::npos) << console;
    EXPECT_EQ(scan.h.errorRecord(), (c.line < 10 ? "     " : "    ") + std::to_string(c.line) + "\n");
}

}  // namespace zvk::test
