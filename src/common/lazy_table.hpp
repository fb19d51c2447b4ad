// A two-index table of fixed capacity whose rows take memory only as far as they are used.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "common/table.hpp"

namespace zvk {

// Reads and writes as Table2 does (every index checked against the capacity,
// every cell starting at T{}), but a row holds storage only up to the highest
// column touched, so a big table that a run hardly uses costs next to nothing.
template <class T, int Lo1, int Hi1, int Lo2, int Hi2, TableName Name>
class LazyTable2 {
public:
    static constexpr int rows = Hi1 - Lo1 + 1;
    static constexpr int cols = Hi2 - Lo2 + 1;

    T& operator()(int i, int j) {
        std::vector<T>& row = rows_[rowIndex(i)];
        const std::size_t c = colIndex(j);
        if (c >= row.size()) row.resize(c + 1, T{});
        return row[c];
    }
    const T& operator()(int i, int j) const {
        static const T kUnset{};
        const std::vector<T>& row = rows_[rowIndex(i)];
        const std::size_t c = colIndex(j);
        return c < row.size() ? row[c] : kUnset;
    }

    static constexpr const char* name() { return Name.text; }

private:
    static std::size_t rowIndex(int i) {
        if (i < Lo1 || i > Hi1) tableOverflow(Name.text, i, Lo1, Hi1);
        return static_cast<std::size_t>(i - Lo1);
    }
    static std::size_t colIndex(int j) {
        if (j < Lo2 || j > Hi2) tableOverflow(Name.text, j, Lo2, Hi2);
        return static_cast<std::size_t>(j - Lo2);
    }
    std::array<std::vector<T>, rows> rows_{};
};

}  // namespace zvk
