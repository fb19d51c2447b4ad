// Set-up shared by the tests of the attachment writers: one treble staff, the body open, slur records built field by field.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/scratch_units.hpp"
#include "reader/per_note_store.hpp"
#include "support/harness.hpp"

namespace zvk::test {

inline constexpr int kTreble = 35;  // middle line of the treble clef

// One slur or tie symbol of the list.
struct SlurSpec {
    bool start = true;
    int ip = 1;
    int lev = 30;
    int id = 32;
    int staff = 1;
    int kv = 1;
    int side = 0;  // 0 none typed, 'u' or 'd'
    bool tie = false;
    bool dotted = false;
    int dy = 0;
    int dx = 0;
};

inline int addSlur(const SlurSpec& s) {
    const int k = ++all.nslrec;
    std::int32_t w1 = 0;
    std::int32_t w2 = 0;
    setField(w1, field::islstaff, s.staff);
    setField(w1, field::islkv, s.kv - 1);
    setField(w1, field::islip, s.ip);
    setField(w1, field::islid, s.id);
    if (s.start) setFlag(w1, field::lslstart);
    if (s.side != 0) setFlag(w1, field::lslside);
    if (s.side == 'u') setFlag(w1, field::lslup);
    setField(w2, field::isllev, s.lev);
    storeValue(w2, field::isldy32, s.dy);
    storeValue(w2, field::isldx64, s.dx);
    if (s.tie) setFlag(w2, field::lsltie);
    if (s.dotted) setFlag(w2, field::lsldot);
    all.islrec1(k) = w1;
    all.islrec2(k) = w2;
    all.islrec3(k) = 0;
    all.islrec4(k) = 0;
    return k;
}

class WriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        all.nstaves = 1;
        commvl.nvmx(1) = 1;
        commvl.ivmx(1, 1) = 1;
        commvl.ivx = 1;
        comlast.texout = 1;
        comoct.ioctave = 0;
        bodyFile.open();
    }
    // The body records and the line being built, joined.
    std::string written() const {
        std::string s;
        for (const auto& r : bodyFile.records()) s += r + "\n";
        return s + line.substr(0, static_cast<std::size_t>(len));
    }
    // The same without the line ends the accumulator made ("%" and a new record).
    std::string joined() const {
        std::string s = written();
        for (std::size_t at; (at = s.find("%\n")) != std::string::npos;) s.erase(at, 2);
        return s;
    }
    // Empties the line and the body for the next call.
    void restart() {
        line.clear();
        len = 0;
        bodyFile.open();
    }
    bool startsWith(const std::string& prefix) const { return joined().rfind(prefix, 0) == 0; }
    Harness h;
    std::string line;
    int len = 0;
};

}  // namespace zvk::test
