// Reading the arpeggio symbol "?" in the second pass: the mark on the note or chord note, and its shift.
#include "reader/read_arpeggio.hpp"

#include "common/capacities.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/table.hpp"
#include "driver/line_buffer.hpp"
#include "driver/number_readers.hpp"
#include "reader/attachment_note.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

// When note ip carries lchord, the mark goes on the chord note stored last, at ncrdnote; otherwise
// it goes in the note's own iornflg. A shift is listed only when something other than a blank
// follows the "?".
void readArpeggioItem(int ip) {
    const int ivx = commvl.ivx;
    requireNoteRead(ip, "An arpeggio \"?\"");
    if (flagOn(all.iposbm(ivx, ip), field::lchord)) {
        setFlag(comtrill.icrdword(comtrill.ncrdnote), field::crdarp);
    } else {
        setFlag(all.iornflg(ivx, ip), field::larpegg);
    }
    Line& line = all.srclineq;
    int& iccol = all.iccol;
    char ch = ' ';
    if (!getchar(line, iccol, ch)) return;
    if (ch == ' ') {
        // Stepping back leaves the blank unread, so the caller still finds the end of the item.
        --iccol;
        return;
    }
    ++iccol;
    char after = ' ';
    float shift = 0.0f;
    readnum(line, iccol, after, shift);
    --iccol;
    const int n = comarpshift.narpsh + 1;
    // The bound is checked before narpsh grows, so the count never passes the end of the three
    // parallel lists.
    if (n > kArpeggioShifts) tableOverflow("xarpsh", n, 1, kArpeggioShifts);
    comarpshift.narpsh = n;
    comarpshift.ivxarpsh(n) = ivx;
    comarpshift.iparpsh(n) = ip;
    comarpshift.xarpsh(n) = shift;
}

}  // namespace zvk
