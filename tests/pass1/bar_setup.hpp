// Test set-up shared by the bar measurement tests: a bar's notes written as the scanner leaves them.
#pragma once

#include <cstddef>
#include <vector>

#include "common/records/pass1_state.hpp"

namespace zvk::testbar {

// One spacing segment as a bar files it.
struct Seg {
    int units;
    float tint;
    float sqz;
};

// Staves of one line each, the bar's notes at the front of each voice.
inline void setBar(const std::vector<std::vector<int>>& voices, int lenbar) {
    a1ll.nv1 = static_cast<int>(voices.size());
    a1ll.lenbar = lenbar;
    a1ll.ibar1 = 1;
    for (int iv = 1; iv <= a1ll.nv1; ++iv) {
        const auto& durs = voices[static_cast<std::size_t>(iv - 1)];
        c1ommvl.nvmx1(iv) = 1;
        c1ommvl.ivmx1(iv, 1) = iv;
        a1ll.nncumbar(iv, 1) = static_cast<int>(durs.size());
        for (std::size_t n = 0; n < durs.size(); ++n) a1ll.ndur1(iv, static_cast<int>(n) + 1) = durs[n];
    }
}

}  // namespace zvk::testbar
