// The check that an attachment has a note to belong to.
#include "pass1/scan_anchor.hpp"

#include "common/records/pass1_state.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

void requireNoteRead(std::string_view message) {
    if (a1ll.nnotes1(c1ommvl.ivx1) == 0) scanError(a1ll.icol1, message);
}

}  // namespace zvk
