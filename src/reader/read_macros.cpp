// The second pass's macro commands: the first pass has checked them, so they are only carried out.
#include "reader/read_macros.hpp"

#include "common/format.hpp"
#include "common/records/macro_state.hpp"
#include "driver/macros.hpp"
#include "reader/reader_cursor.hpp"

namespace zvk {

void readMacroItem() {
    char letter = ' ';
    if (!cursor::take(letter)) return;
    if (letter != 'R' && letter != 'S' && letter != 'P') return;  // the end of a recording
    char digit = ' ';
    if (!cursor::take(digit)) return;
    char after = ' ';
    commac.imacro = nearestInt(cursor::numberHere(after), "a macro number");
    if (letter == 'P') {
        startMacroPlayback(cursor::line(), cursor::col());
        return;
    }
    markMacroRecorded(commac.imacro);
    if (letter == 'R') {
        int ndxmacend = 0;
        mrec1(cursor::line(), cursor::col(), ndxmacend);
        return;
    }
    int nlines = 0;
    // At the end of the input inside the saved text the pass ends as usual.
    (void)skipSavedMacro(MacroPass::second, cursor::line(), cursor::col(), nlines);
}

}  // namespace zvk
