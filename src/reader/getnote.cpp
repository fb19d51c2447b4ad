// The second pass's music reader: skipping between items and the dispatch on an item's first character.
#include "reader/getnote.hpp"

#include <string>

#include "common/capacities.hpp"

#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/scratch_units.hpp"
#include "common/tex_body.hpp"
#include "common/text.hpp"
#include "driver/line_buffer.hpp"
#include "reader/read_arpeggio.hpp"
#include "reader/read_block_symbols.hpp"
#include "reader/read_dynamics.hpp"
#include "reader/read_figures.hpp"
#include "reader/read_grace.hpp"
#include "reader/read_literal_tex.hpp"
#include "reader/read_macros.hpp"
#include "reader/read_midi_settings.hpp"
#include "reader/read_notes.hpp"
#include "reader/read_options.hpp"
#include "reader/read_ornaments.hpp"
#include "reader/read_slurs.hpp"
#include "reader/read_user_shifts.hpp"
#include "reader/read_xtuplets.hpp"
#include "reader/reader_cursor.hpp"

namespace zvk {

namespace {

using cursor::isNoteLetter;
using cursor::isOneOf;

// A "%" line: a TeX comment line ("%", blank, then "b", "B" or a digit) goes
// to the body while TeX is written; the rest of any line after "%" is skipped.
void skipComment() {
    const Line& line = all.srclineq;
    if (all.iccol == 1 && line(2) == ' ' && isOneOf(line(3), "bB1234567890")) {
        const std::string& text = line.str();
        texWrite(text.substr(0, static_cast<std::size_t>(lenstr(text))));
    }
    all.iccol = kLineColumns;
}

// The next character that begins an item, past blanks and "%" lines. False
// at the end of the input. (Inline: it is called for every item.)
inline bool nextItemStart(char& ch) {
    for (;;) {
        if (!getchar(all.srclineq, all.iccol, ch)) return false;
        if (ch == ' ') continue;
        if (ch == '%') {
            skipComment();
            continue;
        }
        // The item after an "R" with a closing letter tells whether that
        // "R" ended its line of the block.
        if (comget.rptpend) {
            comget.rptendblk = ch == '/';
            comget.rptpend = false;
        }
        return true;
    }
}

// The note the items after a note attach to: the voice's last one read.
int lastNote() { return all.nn(commvl.ivx); }

void dispatchItem(char ch, bool& isinblock) {
    switch (ch) {
        case 'a': case 'b': case 'c': case 'd': case 'e': case 'f': case 'g': case 'r':
            readNoteItem(ch, PairPart::none);
            return;
        case '/':
            readLineEnd(isinblock);
            return;
        case 'z':
            readChordNoteItem();
            return;
        case 's': case 't': case '(': case ')': case '{': case '}':
            readSlurItem(ch, lastNote());
            return;
        case 'G':
            readGraceItem(lastNote());
            return;
        case '\\':
            readLiteralTexItem(lastNote());
            return;
        case 'o':
            readOrnamentItem(lastNote(), true);
            return;
        case '?':
            readArpeggioItem(lastNote());
            return;
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
        case '#': case '-': case 'n': case 'x': case '_':
            readFigureItem(ch, lastNote());
            return;
        case '[':
            readBeamStart();
            return;
        case ']':
            readBeamEnd();
            return;
        case 'D':
            readDynamicItem(lastNote());
            return;
        case 'h':
            readHeaderText();
            return;
        case 'L':
            readBreakSymbol();
            return;
        case '|':
            readBarLine();
            return;
        case 'w': case 'S':
            skipToBlank();
            return;
        case 'l':
            readLowerText();
            return;
        case 'm':
            readMeterChange();
            return;
        case 'C':
            readClefChange();
            return;
        case 'R':
            readRepeatSymbol();
            return;
        case 'V':
            readVolta();
            return;
        case 'B':
            toggleBassMiddleRule();
            return;
        case 'P':
            readPageHeader();
            return;
        case 'W':
            skipSpacingValue();
            return;
        case 'T':
            readTitle();
            return;
        case 'A':
            readOptionsItem();
            return;
        case 'K':
            readKeySymbol();
            return;
        case 'X':
            readUserShiftItem(lastNote(), XtupletContext{});
            return;
        case 'I':
            readMidiItem();
            return;
        case 'M':
            readMacroItem();
            return;
        case '.': case ',': {
            // A pair mark standing alone: the next item, when it is a note or
            // rest, is the pair's second note, read in this same call.
            const PairPart second = readPairMark(ch);
            if (!nextItemStart(ch)) return;
            if (isNoteLetter(ch)) {
                readNoteItem(ch, second);
            } else {
                // Any other item ends the pair and is read as usual.
                dispatchItem(ch, isinblock);
            }
            return;
        }
        default:
            // Any other character begins no item and is skipped.
            return;
    }
}

}  // namespace

void getnote(bool& isinblock) {
    char ch = ' ';
    if (!nextItemStart(ch)) return;
    dispatchItem(ch, isinblock);
}

bool readBlockItems() {
    bool isinblock = true;
    char ch = ' ';
    while (isinblock) {
        if (!nextItemStart(ch)) return false;
        // Most items are notes, most of them in runs.
        if (isNoteLetter(ch)) {
            readNoteRun(ch);
        } else {
            dispatchItem(ch, isinblock);
        }
        if (comget.endinput) return false;
    }
    return true;
}

}  // namespace zvk
