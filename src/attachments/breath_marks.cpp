// Breath marks and caesuras, with their offsets.
#include <cstdint>
#include <string>

#include "attachments/marks.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/per_note_store.hpp"
#include "common/stop.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

// Finds the note's word among the stored marks and turns its flag and two offset fields into a
// macro name with two arguments. A note without a mark ends in the error stop, so callers must ask
// only for marked notes.
void putcb(int ivx, int inote, std::string& cbmacq, int& lencb) {
    int n = 0;
    for (int i = 1; i <= comcb.ncbmark; ++i) {
        const std::int32_t w = comcb.icbmark(i);
        if (getField(w, field::cbivx) == ivx && getField(w, field::cbip) == inote) {
            n = i;
            break;
        }
    }
    if (n == 0) {
        printl("Error in putbc, Call Dr. Yav");
        stopAfterFailure();
    }
    const std::int32_t w = comcb.icbmark(n);
    cbmacq = std::string(1, all.bslash) + (flagOn(w, field::cbbreath) ? "pbreath" : "pcaesura");

    // The field is biased by 32 and 0 means no offset: 35 gives 3, 20 gives {-12}.
    const int dy = getField(w, field::cbdy);
    const int v = dy != 0 ? dy - 32 : 0;
    if (v >= 0 && v <= 9)
        cbmacq += fmtNum(v);
    else
        cbmacq += "{" + fmtTexInt(v, v < -9 ? 3 : 2) + "}";

    const int dx = getField(w, field::cbdx);
    if (dx != 0) {
        const float x = static_cast<float>(dx - 128) * 0.1f;
        // The limits lie midway between tenths, so float rounding cannot change the width: dx 28
        // gives -10.0 in 5 columns.
        const int width = x < -9.95f ? 5 : (x < -0.05f || x > 9.95f) ? 4 : 3;
        cbmacq += "{" + fmtTexFixed(x, width, 1) + "}";
    } else {
        cbmacq += "0";
    }
    lencb = static_cast<int>(cbmacq.size());
}

}  // namespace zvk
