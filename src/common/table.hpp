// Fixed-capacity tables indexed as the program counts (from 1, or from 0),
// with every access checked: an index past the capacity ends the run with a
// message naming the table instead of touching memory outside it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <initializer_list>
#include <span>

namespace zvk {

// A table's name, given as a template argument ("lenline").
template <std::size_t N>
struct TableName {
    char text[N];
    constexpr TableName(const char (&s)[N]) { std::copy_n(s, N, text); }
};

// Prints which table overflowed and ends the run with status 1.
[[noreturn, gnu::cold]] void tableOverflow(const char* name, long index, long lo, long hi);

// The offset of index i from lo, as an unsigned number: below lo it wraps
// round to a value past any table's capacity.
constexpr unsigned offsetFrom(int i, int lo) { return static_cast<unsigned>(i) - static_cast<unsigned>(lo); }

// True when lo <= i <= hi, in one unsigned compare.
constexpr bool inRange(int i, int lo, int hi) { return offsetFrom(i, lo) <= offsetFrom(hi, lo); }

template <class T, int Lo, int Hi, TableName Name>
class Table {
public:
    static constexpr int lo = Lo;
    static constexpr int hi = Hi;
    static constexpr int capacity = Hi - Lo + 1;

    constexpr Table() = default;
    constexpr Table(std::initializer_list<T> init) {
        std::copy_n(init.begin(), std::min<std::size_t>(init.size(), capacity), cells_.begin());
    }

    constexpr T& operator()(int i) {
        const unsigned k = offsetFrom(i, Lo);
        if (k >= static_cast<unsigned>(capacity)) [[unlikely]]
            tableOverflow(Name.text, i, Lo, Hi);
        return cells_[k];
    }
    constexpr const T& operator()(int i) const {
        const unsigned k = offsetFrom(i, Lo);
        if (k >= static_cast<unsigned>(capacity)) [[unlikely]]
            tableOverflow(Name.text, i, Lo, Hi);
        return cells_[k];
    }

    // The `count` entries from `first` on, read in one piece; both ends are
    // checked as single accesses are.
    std::span<const T> run(int first, int count) const {
        if (count <= 0) return {};
        if (first < Lo || first > Hi) tableOverflow(Name.text, first, Lo, Hi);
        const long last = static_cast<long>(first) + count - 1;
        if (last > Hi) tableOverflow(Name.text, last, Lo, Hi);
        return std::span<const T>(cells_.data() + (first - Lo), static_cast<std::size_t>(count));
    }

    // The same run, to be written in one piece.
    std::span<T> writeRun(int first, int count) {
        if (count <= 0) return {};
        if (first < Lo || first > Hi) tableOverflow(Name.text, first, Lo, Hi);
        const long last = static_cast<long>(first) + count - 1;
        if (last > Hi) tableOverflow(Name.text, last, Lo, Hi);
        return std::span<T>(cells_.data() + (first - Lo), static_cast<std::size_t>(count));
    }

    static constexpr bool holds(int i) { return inRange(i, Lo, Hi); }
    constexpr void fill(const T& value) { cells_.fill(value); }
    static constexpr Table filled(const T& value) {
        Table t;
        t.fill(value);
        return t;
    }
    static constexpr const char* name() { return Name.text; }

private:
    std::array<T, capacity> cells_{};
};

// The place of one cell in every two-index table of one shape, both of its
// indices checked once when it was taken; a default place is the first cell.
template <int Lo1, int Hi1, int Lo2, int Hi2>
class TableCell {
public:
    constexpr TableCell() = default;
    constexpr std::size_t offset() const { return at_; }

private:
    template <class, int, int, int, int, TableName>
    friend class Table2;
    constexpr explicit TableCell(std::size_t at) : at_(at) {}
    std::size_t at_ = 0;
};

// The cells of a row of a two-index table lie side by side, the rows
// `rowStride` cells apart: a row's length rounded up to a power of two when
// that costs little room (a third of a row at most, in a small table), so
// that a cell is found with a shift instead of a multiplication.
constexpr int rowStride(int rows, int cols) {
    const int pow2 = static_cast<int>(std::bit_ceil(static_cast<unsigned>(cols)));
    return (pow2 - cols) * 3 <= cols && rows * pow2 <= 4096 ? pow2 : cols;
}

template <class T, int Lo1, int Hi1, int Lo2, int Hi2, TableName Name>
class Table2 {
public:
    static constexpr int rows = Hi1 - Lo1 + 1;
    static constexpr int cols = Hi2 - Lo2 + 1;
    static constexpr int stride = rowStride(rows, cols);

    constexpr T& operator()(int i, int j) { return cells_[index(i, j)]; }
    constexpr const T& operator()(int i, int j) const { return cells_[index(i, j)]; }

    using Cell = TableCell<Lo1, Hi1, Lo2, Hi2>;

    // The place of cell (i, j), checked as an access is; it serves every
    // table of this shape.
    static constexpr Cell cell(int i, int j) { return Cell(index(i, j)); }
    T& operator[](Cell c) { return cells_[c.offset()]; }
    const T& operator[](Cell c) const { return cells_[c.offset()]; }

    constexpr void fill(const T& value) { cells_.fill(value); }
    static constexpr const char* name() { return Name.text; }

private:
    static constexpr std::size_t index(int i, int j) {
        const unsigned r = offsetFrom(i, Lo1);
        if (r >= static_cast<unsigned>(rows)) [[unlikely]]
            tableOverflow(Name.text, i, Lo1, Hi1);
        const unsigned c = offsetFrom(j, Lo2);
        if (c >= static_cast<unsigned>(cols)) [[unlikely]]
            tableOverflow(Name.text, j, Lo2, Hi2);
        return static_cast<std::size_t>(r) * stride + c;
    }
    std::array<T, static_cast<std::size_t>(rows) * stride> cells_{};
};

}  // namespace zvk
