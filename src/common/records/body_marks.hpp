// Where the writers' own placeholders stand in the TeX body, kept beside its records.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace zvk {

// The placeholders of one body record.
struct BodyLineMarks {
    std::string text;          // the record as written, to follow the marks through a rewrite
    std::vector<int> askcols;  // columns (from 1) where a space-amount placeholder begins, left to right
    bool hardsp = false;       // the record is the hard-space placeholder line
};

// Marks belong to one opening of the body file (its generation); when the
// body is opened anew they are dropped at their next use.
struct Combodymk {
    unsigned long bodygen = 0;
    std::map<std::size_t, BodyLineMarks> lines;  // by record index, from 0
    std::vector<int> pendask;  // placeholder columns of the accumulator's line, not yet written
};

inline Combodymk combodymk;

}  // namespace zvk
