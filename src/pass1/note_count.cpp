// The bar bookkeeping of a note at a bar line, and the refusals of a note's counts.
#include "pass1/note_count.hpp"

namespace zvk {

// Ends the run for notes that break a count limit, and settles the notes that the inline path in
// the header cannot finish because they touch a bar line.
void refuseNoteAtBar(int letterCol) { scanError(letterCol, "A piece can have at most 3998 bars!"); }

void refuseNoteInVoice(int letterCol) {
    scanError(letterCol, ">200 notes in line of music. Use smaller blocks!");
}

void refuseNoteInMultibarBar(int letterCol) {
    scanError(letterCol, "Must enter same multi-bar rest in every voice!");
}

void refuseUnbeamableNote() { scanError(scanCol(), "Unbeamable thing in forced beam!"); }

void countNoteAtBarLine(int ivx, int before) {
    int& timeblk = a1ll.itimeblk(ivx);
    if (timeblk % a1ll.lenbar == 0) {
        ++a1ll.nbarblk;
        // A shift still on here is only remembered; the next note that does not itself end a bar
        // reports it if it is still on then.
        if (comkeys.lgrpshft1) comkeys.lshftbar1 = true;
        if (a1ll.nbarblk > kMaxBarsPerBlock) scanError(scanCol(), "Cannot have more than 15 bars in an input block!");
        a1ll.nncumbar(ivx, a1ll.nbarblk) = a1ll.nnotes1(ivx);
        if (a1ll.firstblk && a1ll.lenbar != a1ll.lenbarful) {
            if (timeblk != a1ll.lenpick) scanError(scanCol(), "Pickup bar length disagrees with mtrnum0!");
            a1ll.lenbar = a1ll.lenbarful;
            // Time restarts after the pickup, so with a pickup of 16 and bars of 64 the next bar
            // ends at 64, not at 80.
            timeblk = 0;
        }
    } else if (comkeys.lshftbar1) {
        if (comkeys.lgrpshft1) scanError(scanCol(), "Bar ended with user-defined shift still on!");
        comkeys.lshftbar1 = false;
    } else if (timeblk / a1ll.lenbar > before / a1ll.lenbar) {
        // With bars of 64, a note from 48 to 80 moves the quotient from 0 to 1 without ending on a
        // multiple.
        scanError(scanCol() - 1, "This note spans a bar line!");
    }
}

}  // namespace zvk
