// The arpeggio mark in the first pass.
#include "pass1/scan_arpeggio.hpp"

#include "common/records/pass1_state.hpp"
#include "driver/number_readers.hpp"
#include "pass1/scan_anchor.hpp"
#include "pass1/scan_list_limits.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

// Takes the mark bare or with "-" and a number, counts only the second kind, and either way leaves
// the column just before the character that follows, so that the next nextInLine() returns it.
void scanArpeggio() {
    requireNoteRead("Arpeggio must be in same input block, after affected note!");
    if (peekInLine() == ' ') return;
    countArpeggioShift(a1ll.icol1);
    if (nextInLine() != '-') scanError(a1ll.icol1, "Expecting \"-\"!");
    if (!isOneOf(nextInLine(), "0123456789.")) scanError(a1ll.icol1, "Expecting number!");
    char after = ' ';
    float shift = 0.0f;
    readnum(a1ll.srclineq, a1ll.icol1, after, shift);
    --a1ll.icol1;
}

}  // namespace zvk
