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

bool isFigureStart(char ch) {
    return cursor::isDigit(ch) || ch == '#' || ch == '-' || ch == 'n' || ch == 'x' || ch == '_';
}

// The first character of a slur or tie item.
bool isSlurStart(char ch) { return ch == 's' || ch == 't' || ch == '(' || ch == ')' || ch == '{' || ch == '}'; }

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
// at the end of the input.
bool nextItemStart(char& ch) {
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

void dispatchItem(char ch, bool& isinblock) {
    if (isNoteLetter(ch)) {
        readNoteItem(ch, PairPart::none);
        return;
    }
    // The items after a note attach to the voice's last note read.
    const int ip = all.nn(commvl.ivx);
    if (ch == 'z') {
        readChordNoteItem();
    } else if (ch == 'G') {
        readGraceItem(ip);
    } else if (ch == chax(92)) {
        readLiteralTexItem(ip);
    } else if (ch == 'o') {
        readOrnamentItem(ip, true);
    } else if (isSlurStart(ch)) {
        readSlurItem(ch, ip);
    } else if (ch == '?') {
        readArpeggioItem(ip);
    } else if (isFigureStart(ch)) {
        readFigureItem(ch, ip);
    } else if (ch == '[') {
        readBeamStart();
    } else if (ch == ']') {
        readBeamEnd();
    } else if (ch == 'D') {
        readDynamicItem(ip);
    } else if (ch == 'h') {
        readHeaderText();
    } else if (ch == 'L') {
        readBreakSymbol();
    } else if (ch == '|') {
        readBarLine();
    } else if (ch == 'w' || ch == 'S') {
        skipToBlank();
    } else if (ch == 'l') {
        readLowerText();
    } else if (ch == 'm') {
        readMeterChange();
    } else if (ch == 'C') {
        readClefChange();
    } else if (ch == 'R') {
        readRepeatSymbol();
    } else if (ch == 'V') {
        readVolta();
    } else if (ch == 'B') {
        toggleBassMiddleRule();
    } else if (ch == 'P') {
        readPageHeader();
    } else if (ch == 'W') {
        skipSpacingValue();
    } else if (ch == 'T') {
        readTitle();
    } else if (ch == 'A') {
        readOptionsItem();
    } else if (ch == 'K') {
        readKeySymbol();
    } else if (ch == '/') {
        readLineEnd(isinblock);
    } else if (ch == 'X') {
        readUserShiftItem(ip, XtupletContext{});
    } else if (ch == 'I') {
        readMidiItem();
    } else if (ch == 'M') {
        readMacroItem();
    } else if (ch == '.' || ch == ',') {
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
    }
    // Any other character begins no item and is skipped.
}

}  // namespace

void getnote(bool& isinblock) {
    char ch = ' ';
    if (!nextItemStart(ch)) return;
    dispatchItem(ch, isinblock);
}

}  // namespace zvk
