// A table counted from 1 that grows with every value appended, so that no value is ever lost.
#pragma once

#include <climits>
#include <vector>

#include "common/table.hpp"

namespace zvk {

template <class T, TableName Name>
class GrowingTable {
public:
    // Stores the value as entry count + 1 and advances count, the owner's
    // number of entries in use. Entries past count, left from before the
    // owner set its count back (a new pass), are dropped first. A count
    // outside 0..size (an entry skipped) ends the run with a message naming
    // the table.
    void append(const T& value, int& count) {
        if (count < 0 || count > static_cast<int>(cells_.size()) || count == INT_MAX) {
            tableOverflow(Name.text, static_cast<long>(count) + 1, 1, static_cast<long>(cells_.size()) + 1);
        }
        cells_.resize(static_cast<std::size_t>(count));
        cells_.push_back(value);
        ++count;
    }

    // Entry k (from 1); an entry never stored ends the run with a message.
    const T& operator()(int k) const {
        if (k < 1 || k > static_cast<int>(cells_.size())) tableOverflow(Name.text, k, 1, static_cast<long>(cells_.size()));
        return cells_[static_cast<std::size_t>(k - 1)];
    }

    int size() const { return static_cast<int>(cells_.size()); }
    void clear() { cells_.clear(); }
    static constexpr const char* name() { return Name.text; }

private:
    std::vector<T> cells_;
};

}  // namespace zvk
