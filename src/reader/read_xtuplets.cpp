// The second pass's xtuplets, with the items between their notes, and forced beams.
#include "reader/read_xtuplets.hpp"

#include <cstdint>

#include "common/capacities.hpp"

#include "common/format.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"
#include "reader/read_arpeggio.hpp"
#include "reader/read_dynamics.hpp"
#include "reader/read_figures.hpp"
#include "reader/read_grace.hpp"
#include "reader/read_literal_tex.hpp"
#include "reader/read_notes.hpp"
#include "reader/read_ornaments.hpp"
#include "reader/read_slurs.hpp"
#include "reader/read_user_shifts.hpp"
#include "reader/reader_cursor.hpp"

namespace zvk {

using cursor::col;
using cursor::isDigit;
using cursor::isNoteLetter;
using cursor::isOneOf;
using cursor::peek;
using cursor::takeInLine;

namespace {

// The ornaments that repeat onto the further notes of an xtuplet: bits
// 0-3, 5-15, 19, 20 and 23.
constexpr std::int32_t kXtupletOrnaments = 0x0F | (0x7FF << 5) | (1 << 19) | (1 << 20) | (1 << 23);

int signOf(char sign) { return sign == '-' ? -1 : 1; }

// The number options after "n": flip, shifts of the number, the printed
// number and the slope change.
void readNumberOptions(int ivx, int p) {
    // c is always the next character still to be handled. A number reader has already taken the
    // character that ended its number, so that one is passed on through `after` instead of being
    // read again.
    int nshifts = 0;
    char c = takeInLine();
    for (;;) {
        char after = ' ';
        if (c == 'f') {
            setFlag(all.irestflg(ivx, p), field::ltupflip);
            c = takeInLine();
        } else if (c == '+' || c == '-') {
            // The first signed number is the vertical shift and the second the horizontal one,
            // kept in tenths: "+3-1.5" stores 3 and -15. Further signed numbers are read but not
            // stored.
            const float v = cursor::numberAfter(after);
            ++nshifts;
            if (nshifts == 1) {
                setFlag(all.irestflg(ivx, p), field::ltupdy);
                storeValue(all.irestflg(ivx, p), field::itupdy16, signOf(c) * nearestInt(v, "an xtuplet number shift"));
            } else if (nshifts == 2) {
                setFlag(all.irestflg(ivx, p), field::ltupdx);
                storeValue(all.irestflg(ivx, p), field::itupdx16,
                           signOf(c) * nearestInt(10.0f * v, "an xtuplet number shift"));
            }
            c = after;
        } else if (c >= '1' && c <= '9') {
            const float v = cursor::numberHere(after);
            setField(all.iaccflg(ivx, p), field::ntupnum, nearestInt(v, "an xtuplet number"));
            c = after;
        } else if (c == 's') {
            const char sign = takeInLine();
            const float v = cursor::numberAfter(after);
            setFlag(all.mbeamst(ivx, p), field::ltslope);
            // The slope is stored with 16 added, so that -2 becomes 14 and +2 becomes 18. Reading
            // stops after it, so "s" has to be the last of the number options.
            setField(all.mbeamst(ivx, p), field::itslope,
                     nearestInt(static_cast<float>(signOf(sign)) * v + 16.0f, "an xtuplet slope"));
            return;
        } else {
            return;
        }
    }
}

// The first note's options after "x": the count, doubling or dot, and the
// number options. Returns n.
int readXtupletHead(int ivx, int p, int& ndoubled) {
    setFlag(all.irestflg(ivx, p), field::ltupbeg);
    char c = ' ';
    const int n = nearestInt(cursor::numberAfter(c), "the notes of an xtuplet");
    // The flag may already be set by an option typed before the "x". A "D" or "F" after the count
    // then sets ndoubled to 1 rather than adding to it, so the first note is never counted twice.
    ndoubled = flagOn(all.iaccflg(ivx, p), field::ltupdbl) ? 1 : 0;
    if (c == 'D' || c == 'F') {
        setFlag(all.iaccflg(ivx, p), field::ltupdbl);
        if (c == 'F') setFlag(all.iaccflg(ivx, p), field::ltupdblf);
        ndoubled = 1;
        c = takeInLine();
    } else if (c == 'd') {
        setFlag(all.iaccflg(ivx, p), field::ltupdot);
        c = takeInLine();
    }
    if (c == 'n') {
        // An "n" directly followed by the blank turns the printed number off. The blank is taken
        // here because it ends the symbol; in the other case readNumberOptions reads up to its
        // end.
        if (peek() == ' ') {
            takeInLine();
            setFlag(all.marknote(ivx, p), field::ltupoff);
        } else {
            readNumberOptions(ivx, p);
        }
    }
    return n;
}

// The items between note q - 1 and note q, up to note q's letter. False at
// the end of the input.
bool readItemsBetween(int q, const XtupletContext& context, char& letter) {
    // Note q has already been begun, but most items typed here belong to the note before it and so
    // get q - 1. Figures get q itself. A character that matches no branch, such as a blank, is
    // passed over.
    const int ivx = commvl.ivx;
    for (;;) {
        char ch = ' ';
        if (!cursor::take(ch)) return false;
        if (isNoteLetter(ch)) {
            letter = ch;
            return true;
        }
        if (ch == '%') {
            // Moving to the last column makes the next take continue on the following line, which
            // skips the rest of the comment.
            col() = kLineColumns;
        } else if (ch == 'o') {
            readOrnamentItem(q - 1, false);
        } else if (isOneOf(ch, "st(){}")) {
            readSlurItem(ch, q - 1);
        } else if (ch == 'G') {
            readGraceItem(q - 1);
        } else if (ch == chax(92)) {
            readLiteralTexItem(q - 1);
        } else if (isDigit(ch) || isOneOf(ch, "#-nx_")) {
            readFigureItem(ch, q);
        } else if (ch == 'X') {
            readUserShiftItem(q - 1, context);
        } else if (ch == 'z') {
            readChordNote(q - 1, true);
        } else if (ch == '?') {
            readArpeggioItem(q - 1);
        } else if (ch == 'D') {
            readDynamicItem(q - 1);
        } else if (ch == ']') {
            // A bracket inside an xtuplet only breaks the beam after note q - 1; the forced beam
            // stays open. The two characters after it are dropped without being looked at, which
            // fits "][" and its blank.
            setFlag(all.marknote(ivx, q - 1), field::lbmbreak);
            takeInLine();
            takeInLine();
        }
    }
}

// Note q of the xtuplet after its letter: rest marks, options up to the
// blank. Counts the doubled notes.
void readXtupletNote(int ivx, int q, char letter, int& ndoubled) {
    // This is set only after the items before the note have been read: a slur typed after a chord
    // note of note q - 1 still needs the 0 to take that chord note's level. From here on, such
    // symbols refer to main note q.
    comnotes.lmainnt = 1;
    if (letter == 'r') {
        setFlag(all.irestflg(ivx, q), field::lrest);
        all.levnote(ivx, q) = commvl.ivx > all.nstaves ? kRestSecondLine : kRestFirstLine;
        // These marks must be taken before the option loop, where a sign would be read as an
        // accidental shift or an octave change.
        if (peek() == 'b') {
            takeInLine();
            setFlag(all.marknote(ivx, q), field::lblank);
        } else if (peek() == '+' || peek() == '-') {
            restSign(ivx, q, takeInLine());
        }
    }
    for (;;) {
        const char ch = takeInLine();
        if (ch == ' ') return;
        if (isOneOf(ch, "+-<>")) {
            int isaccsh = 0;
            chkpm4ac(cursor::line(), col(), all.iaccflg(ivx, q), isaccsh);
            // levcur still holds the level from the preceding notes, so a sign moves that
            // reference by an octave, 7 levels, before readXtuplet looks for the letter's nearest
            // level.
            if (isaccsh == 0 && ch == '+') comnotes.levcur += 7;
            if (isaccsh == 0 && ch == '-') comnotes.levcur -= 7;
        } else if (sharedNoteOption(ch, ivx, q)) {
            // as for a plain note
        } else if (ch == 'D' || ch == 'F') {
            setFlag(all.iaccflg(ivx, q), field::ltupdbl);
            if (ch == 'F') setFlag(all.iaccflg(ivx, q), field::ltupdblf);
            ++ndoubled;
        } else if (ch == 'd') {
            setFlag(all.iaccflg(ivx, q), field::ltupdot);
        } else if (letter != 'r') {
            // What is left is taken as an octave digit, which replaces levcur outright instead of
            // moving it.
            comnotes.levcur = ifnolev(letter, ch - '0');
        }
    }
}

}  // namespace

// Reads the whole group, from the options after "x" to the last note's options. The last note gets
// no level here: its index and letter go back in the result, with levcur already adjusted by its
// octave options. At the end of the input a default XtupletEnd is returned.
XtupletEnd readXtuplet(char letter, int p, bool hasOctave, int ioct, char dotq) {
    const int ivx = commvl.ivx;
    int ndoubled = 0;
    const int n = readXtupletHead(ivx, p, ndoubled);
    if (letter != 'r') {
        comnotes.levcur = hasOctave ? ifnolev(letter, ioct) : nearestLevel(letter, comnotes.levcur);
        all.levnote(ivx, p) = comnotes.levcur;
        // A slur opened before this note was recorded without its level, so it is supplied as soon
        // as the level is known. A rest has none to give and leaves levcur alone.
        givePendingSlursLevel(comnotes.levcur);
    }
    all.lennote(ivx, p) = 0;
    int q = p;
    // The group is complete when its notes, doubled ones counting twice,
    // make n; it never reads past n notes.
    for (int k = 1; k < n - ndoubled && k < n;) {
        ++k;
        q = beginNote(false, kXtupletOrnaments);
        all.lennote(ivx, q) = 0;
        // The context is built before this note's own options are read, so ndoubled covers just
        // the earlier notes, as getx needs to work out the time at which note k begins.
        const XtupletContext context{n, k, comnotes.idurcode, dotq, ndoubled};
        if (!readItemsBetween(q, context, letter)) return XtupletEnd{};
        readXtupletNote(ivx, q, letter, ndoubled);
        // The test is repeated because the note just read may itself be doubled and so complete
        // the group. With n = 3 and a doubled second note, k = 2 is no longer below 3 - 1, and
        // that note is the last.
        if (k < n - ndoubled && k < n) {
            if (letter != 'r') {
                comnotes.levcur = nearestLevel(letter, comnotes.levcur);
                all.levnote(ivx, q) = comnotes.levcur;
                givePendingSlursLevel(comnotes.levcur);
            }
        }
    }
    return XtupletEnd{q, letter, true};
}

// The beam begins at the voice's current time, and its options go to note p + 1, the first one
// under it, which has not been read yet.
void readBeamStart() {
    const int ivx = commvl.ivx;
    const int p = all.nn(ivx);
    const int j = comfb.nfbeam(ivx) + 1;
    comfb.fbdirq(ivx, j) = 'x';
    comfb.tfbbeg(ivx, j) = static_cast<float>(all.itimev(ivx));
    comfb.nfbeam(ivx) = j;
    comget.fbeamon = true;
    comfb.ifbrep = 0;
    int nsigns = 0;
    for (;;) {
        const char ch = takeInLine();
        if (ch == ' ') return;
        if (ch == 'u' || ch == 'l' || ch == 'f') {
            comfb.fbdirq(ivx, j) = ch;
        } else if (ch == 'j') {
            setFlag(all.irestflg(ivx, p + 1), field::ljumpbeg);
            combjmp.ljumpfb = 1;
        } else if (ch == 'h') {
            setFlag(all.marknote(ivx, p + 1), field::lbmhoriz);
        } else if (ch == 'm') {
            setFlag(all.marknote(ivx, p + 1), field::lbmmult);
            setField(all.marknote(ivx, p + 1), field::ibmmult, takeInLine() - '0');
        } else if (ch == ':') {
            comfb.ifbrep = 1;
            // Holds minus the start time until the first beam end adds its own time. A beam from
            // 64 to 96 gives -64 + 96 = 32, the repeat period.
            comfb.tfbper = -static_cast<float>(all.itimev(ivx));
            comfb.tfbrep0 = static_cast<float>(all.itimev(ivx));
        } else if (ch == '+' || ch == '-') {
            char after = ' ';
            const int v = signOf(ch) * nearestInt(cursor::numberAfter(after), "a forced beam's height or slope");
            // numberAfter has used up the character that ended the number. Stepping back lets the
            // loop read it again; otherwise the closing blank would be missed.
            col() -= 1;
            ++nsigns;
            if (nsigns == 1) {
                storeValue(all.iposbm(ivx, p + 1), field::ibmhgt30, v);
            } else if (nsigns == 2) {
                storeValue(all.iposbm(ivx, p + 1), field::ibmslp30, v);
            } else {
                // The first signed number is the height and the second the slope; any later one
                // lands here.
                setField(all.marknote(ivx, p + 1), field::nbmxtra, v);
            }
        }
    }
}

void readBeamEnd() {
    const int ivx = commvl.ivx;
    const int p = all.nn(ivx);
    // A value still zero or negative means the period is open; zero occurs when the beam began at
    // time 0. Once it is positive, later beam ends leave it unchanged.
    if (comfb.ifbrep != 0 && comfb.tfbper < comtol.comptol) comfb.tfbper += static_cast<float>(all.itimev(ivx));
    const char ch = takeInLine();
    if (ch == 'j' || ch == ' ') {
        // nfbeam still indexes the entry made by readBeamStart, so a start must have come first.
        comfb.tfbend(ivx, comfb.nfbeam(ivx)) = static_cast<float>(all.itimev(ivx));
        comget.fbeamon = false;
        if (ch == 'j') {
            setFlag(all.irestflg(ivx, p), field::ljumpend);
            // The blank that ends "]j" belongs to it, as in the first pass.
            if (peek() == ' ') takeInLine();
        }
        if (combjmp.ljumpfb != 0) {
            // A jump beam that ends inside a bar marks the next note; one that ends exactly on a
            // bar line does not. With lbarcur 64, an end at 48 sets the flag and an end at 128
            // does not.
            if (all.itimev(ivx) % all.lbarcur != 0) setFlag(all.irestflg(ivx, p + 1), field::ljmpnext);
            combjmp.ljumpfb = 0;
        }
    } else if (ch == '[') {
        // Neither "][" nor "]-[" closes the beam: tfbend and fbeamon stay as they are.
        setFlag(all.marknote(ivx, p), field::lbmbreak);
    } else if (ch == '-') {
        // The pair of flags ties the last note before the gap to the first one after it. The two
        // takes then use up the "[" and the character behind it.
        setFlag(all.iaccflg(ivx, p), field::lbmcontm);
        setFlag(all.iaccflg(ivx, p + 1), field::lbmcontn);
        takeInLine();
        takeInLine();
    }
}

}  // namespace zvk
