// A memo of an integer function's results for small non-negative arguments.
#pragma once

#include <array>
#include <climits>
#include <cstddef>

namespace zvk {

// The results of a function of a small non-negative argument, each worked out
// once: the note primitives are asked the same questions for every note.
// Arguments outside the memo are worked out every time.
class SmallArgumentMemo {
public:
    template <class Compute>
    int operator()(int arg, Compute compute) {
        if (arg < 0 || arg >= static_cast<int>(known_.size())) return compute(arg);
        int& k = known_[static_cast<std::size_t>(arg)];
        if (k == kUnknown) k = compute(arg);
        return k;
    }

private:
    static constexpr int kUnknown = INT_MIN;
    std::array<int, 1024> known_ = [] {
        std::array<int, 1024> table{};
        table.fill(kUnknown);
        return table;
    }();
};

}  // namespace zvk
