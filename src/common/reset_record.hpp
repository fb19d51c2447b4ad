// Puts a record back to its start values in place.
#pragma once

#include <memory>

namespace zvk {

// The records are declared `constinit` where their start values allow it
// (no texts or lists): the program then begins with them in place,
// without running code at start-up, and a page of a table that the run
// never reaches is never touched.
//
// Same effect as `record = T{}`, without building the start values in a
// temporary first: some records are hundreds of kilobytes, too big to pass
// through the stack.
template <class T>
void resetRecord(T& record) {
    std::destroy_at(&record);
    std::construct_at(&record);
}

}  // namespace zvk
