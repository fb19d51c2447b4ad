// Where the writers' own placeholders stand in the TeX body, kept beside its records.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace zvk {

// The placeholders of one body record.
struct BodyLineMarks {
    std::vector<int> askcols;  // columns (from 1) where a space-amount placeholder begins, left to right
    bool hardsp = false;       // the record is the hard-space placeholder line
};

// The marks of one body record and where the record stands.
struct BodyMarkedLine {
    std::size_t index = 0;  // record index, from 0
    BodyLineMarks marks;
};

// Marks belong to one opening of the body file (its generation); when the
// body is opened anew or closed they are dropped at their next use. The marks of a
// record still in the body follow it through its rewrites; a record that a
// write after stepping back drops keeps its text here, so that its marks
// can follow into the record written next at its place.
struct Combodymk {
    unsigned long bodygen = 0;
    std::vector<BodyMarkedLine> lines;              // by record index, from 0, in increasing order
    std::size_t lastfound = 0;                      // where the last look-up in `lines` ended
    std::map<std::size_t, std::string> droppedtext; // texts of marked records dropped from the body, by index
    std::vector<int> pendask;  // placeholder columns of the accumulator's line, not yet written
};

inline Combodymk combodymk;

}  // namespace zvk
