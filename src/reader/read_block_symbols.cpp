// The second pass's block, staff and page symbols, with the TeX lines that some of them write.
#include "reader/read_block_symbols.hpp"

#include <string>

#include "common/tex_body.hpp"
#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/score_layout.hpp"
#include "common/records/scratch_units.hpp"
#include "common/stop.hpp"
#include "driver/line_buffer.hpp"
#include "midi/midi_events.hpp"
#include "driver/meter_fields.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"
#include "reader/reader_cursor.hpp"

namespace zvk {

using cursor::col;
using cursor::isDigit;
using cursor::line;
using cursor::takeInLine;

namespace {

// A TeX line of the reader's own, into the body while TeX is written.
void writeTex(const std::string& text) { texWrite(text); }

[[noreturn]] void refuse(const std::string& text) {
    printl(text);
    stopAfterFailure();
}

// "h", "l" and "m" belong before the first note of the block's first staff.
void requireBlockStart(char symbol) {
    if (all.iv != 1 || all.nn(1) > 0) {
        consoleLine(std::string("You entered \"") + symbol + "\" not at beginning of block");
        stopAfterFailure();
    }
}

// The next stored input line as a text of `columns` characters (blank when
// no line is left). A longer text is refused: it would not fit where it is
// kept.
std::string nextLineText(int columns, const char* what) {
    Line text;
    if (!getbuf(text)) return std::string(static_cast<std::size_t>(columns), ' ');
    if (lenstr(text.str()) > columns)
        refuse(std::string(what) + " longer than " + std::to_string(columns) + " characters");
    return text.cols(1, columns);
}

// The blank itself is taken too, so reading goes on with whatever follows it.
void skipPastBlank() {
    while (takeInLine() != ' ') {
    }
}

// Index of the note that is still to be read. Symbols standing before a note set their flags there
// in advance, which is why clearNoteWords clears up to nn + 1 and not just nn.
int nextNoteOf(int voice) { return all.nn(voice) + 1; }

// An instrument count or number: one digit, or ":" and two digits (10 + the second).
int layoutNumber() {
    const char c = takeInLine();
    // After ":" the first digit is taken and dropped, since the tens are fixed at 10: ":12" gives
    // 10 + 2 = 12, while a plain "7" gives 7.
    if (c != ':') return c - '0';
    takeInLine();
    return 10 + (takeInLine() - '0');
}

// TeX takes a single token as an unbraced argument, so 7 can stand bare but 12 has to become
// "{12}".
std::string instrumentArg(int i) { return i <= 9 ? std::to_string(i) : "{" + fmtInt(i, 2) + "}"; }

// The new layout of a movement break: instruments, their staves and clefs.
void readNewLayout() {
    // The old staff count is kept because the start-rule lines below depend on how the count
    // changes, and nstaves is rebuilt from 0.
    const int oldStaves = all.nstaves;
    all.nstaves = 0;
    comnvi.mvtnames = true;
    comnotes.ninstr = layoutNumber();
    for (int i = 1; i <= comnotes.ninstr; ++i) {
        // instorig maps the new position i to the instrument's number in the header's numbering;
        // its staff count and, later, its name are looked up through that number.
        comnvi.instorig(i) = layoutNumber();
        comnvi.nstcur(i) = comnvi.nstinst(comnvi.instorig(i));
        // Staves of one instrument are separated by "|" and its last staff ends with "&". For a
        // two-staff instrument placed after one staff, sepstaff(2) is "|" and sepstaff(3) is "&".
        // nstaves is the offset here, so it may grow only after this loop.
        for (int k = 1; k <= comnvi.nstcur(i); ++k)
            all.sepstaff(all.nstaves + k) = k < comnvi.nstcur(i) ? '|' : '&';
        all.nstaves += comnvi.nstcur(i);
    }
    const int n = comnotes.ninstr;
    writeTex(n <= 9 ? "\\newnoi{" + std::to_string(n) + "}%" : "\\newnoi{1" + std::to_string(n - 10) + "}%");
    // A start-rule command is written only when the layout crosses between one staff and several;
    // otherwise the setting in force stays.
    if (all.nstaves == 1 && oldStaves > 1) writeTex("\\nostartrule");
    if (all.nstaves > 1 && oldStaves == 1) writeTex("\\startrule");
    int k = 0;
    for (int i = 1; i <= comnotes.ninstr; ++i) {
        std::string digits;
        for (int j = 1; j <= comnvi.nstcur(i); ++j) {
            ++k;
            // The clefs follow all the instrument numbers, one character per staff in staff order,
            // so k runs on across instruments. Passing true to newvoice makes the new clef count
            // even after the first block, where the staff would otherwise inherit its last clef.
            comclefq.clefsymq(k) = takeInLine();
            newvoice(k, comclefq.clefsymq(k), true);
            digits += std::to_string(numclef(comclefq.clefsymq(k)));
        }
        // Several clef digits are braced so that \setclef receives them as one argument.
        if (comnvi.nstcur(i) > 1) digits = "{" + digits + "}";
        const std::string arg = instrumentArg(i);
        writeTex("\\setstaffs" + arg + std::to_string(comnvi.nstcur(i)) + "%");
        writeTex("\\setclef" + arg + digits + "%");
    }
}

}  // namespace

// A plain "h" takes the next input line as its text. With a sign, a number is read first and kept
// as the offset. If the character after that is not a blank, the rest of the item is skipped and
// no text line is taken.
void readHeaderText() {
    requireBlockStart('h');
    char c = takeInLine();
    comhead.ihdoff = 0;
    if (c == '+' || c == '-') {
        const char sign = c;
        const float x = cursor::numberAfter(c);
        // The number is read without its sign, and 0.1 is added before truncation so that a value
        // just under a whole number does not lose one: 4.95 becomes 5.05 and then 5. The sign is
        // applied afterwards.
        const int off = truncInt(x + 0.1f, "a header text offset");
        comhead.ihdoff = sign == '-' ? -off : off;
    }
    if (c != ' ') {
        skipPastBlank();
        return;
    }
    comhead.ihdlev = 16;
    comhead.headq = nextLineText(kHeadTextColumns, "A header text");
    // The text line has been used up, so the cursor moves to the last column, as at the start of
    // the pass, and reading goes on with a fresh line.
    col() = kLineColumns;
}

void readLowerText() {
    requireBlockStart('l');
    if (takeInLine() != ' ') {
        skipPastBlank();
        return;
    }
    comhead.ilowtxt = 1;
    comhead.lowtxtq = nextLineText(kHeadTextColumns, "A lower text");
    col() = kLineColumns;
}

void skipToBlank() { skipPastBlank(); }

// The number is parsed only to move the cursor past it; its value is dropped.
void skipSpacingValue() {
    char after = ' ';
    cursor::numberAfter(after);
}

// Two meters are read in a row, but only the first one sets the bar length and the MIDI event.
// Clearing lpickup makes the current bar a full one in the new meter.
void readMeterChange() {
    requireBlockStart('m');
    readmeter(line(), col(), all.metnum, all.metden);
    readmeter(line(), col(), all.metnump, all.metdenp);
    all.lbarcur = all.metnum * ifnodur(all.metden, 'x');
    all.lbarfull = all.lbarcur;
    all.lpickup = 0;
    if (commidi.ismidion) midievent('m', all.metnum, all.metden);
}

void readClefChange() {
    const int iv = all.iv;
    // Before the staff's first note the change overwrites the current clef entry; after it, a new
    // entry is added. Two changes ahead of the first note therefore leave only the later clef.
    if (all.nn(iv) > 0) comcc.nclefch(iv) += 1;
    const int j = comcc.nclefch(iv);
    const int time = all.itimev(iv);
    comcc.tclefch(iv, j) = static_cast<float>(time);
    const char clef = takeInLine();
    comcc.levmidch(iv, j) = ncmidf(clef);
    std::int32_t& next = all.marknote(iv, nextNoteOf(iv));
    setFlag(next, field::lclefch);
    // Clef numbers above 7 are stored as 7.
    setField(next, field::iclefnew, std::min(numclef(clef), 7));
    if (iv == 1) {
        setFlag(all.marknote(1, nextNoteOf(1)), field::lcleftm);
        return;
    }
    // The note of the lowest voice that starts exactly at the change.
    for (int v = 1; v <= iv; ++v) {
        // In the clef's own staff the search includes the note still to come, because the change
        // stands right before it. Lower staves offer only notes already read.
        const int last = v == iv ? nextNoteOf(v) : all.nn(v);
        int start = 0;
        for (int ip = 1; ip <= last; ++ip) {
            // start is the sum of the lengths before note ip. With a change at time 32 and lengths
            // 16, 16, 16, the third note starts at 32 and takes the flag; a staff with no note
            // starting at exactly that time is passed over.
            if (start == time) {
                setFlag(all.marknote(v, ip), field::lcleftm);
                return;
            }
            start += all.lennote(v, ip);
        }
    }
}

void readKeySymbol() {
    const char sign1 = takeInLine();
    char sign2 = ' ';
    const float x = cursor::numberAfter(sign2);
    const int n = nearestInt(sign1 == '-' ? -x : x, "a transposition");
    char after = ' ';
    // The second number is read even when the first makes this a transposition, so the cursor
    // passes the whole item either way.
    const float k = cursor::numberAfter(after);
    if (n != 0) {
        comtrans.itransp = n;
        // keynow already includes the transposition, so the difference from the header key is what
        // later key changes must add. With keyhdr 0 and keynow 2 the shift is 2, and a later
        // "K+0+1" gives key 3.
        comtop.keyshift = comtop.keynow - comtop.keyhdr;
        return;
    }
    const int ivx = commvl.ivx;
    setFlag(all.iposbm(ivx, nextNoteOf(ivx)), field::lkeychg);
    // The old key is saved before keynow is overwritten.
    comtop.keyprev = comtop.keynow;
    const int key = nearestInt(k, "a key signature");
    comtop.keynow = (sign2 == '-' ? -key : key) + comtop.keyshift;
    if (commidi.ismidion) midievent('k', comtop.keynow, 0);
}

// Letters are taken until one is not a repeat letter, so one symbol can set several flags on the
// same coming note of voice 1. "l" sets its flag but leaves rptpend and rptsymq alone; of the
// other letters, the last one read stays in rptsymq.
void readRepeatSymbol() {
    for (;;) {
        const char c = takeInLine();
        std::int32_t& mark = all.marknote(1, nextNoteOf(1));
        if (c == 'l') {
            setFlag(mark, field::lrepl);
            continue;
        }
        if (c == 'r') {
            setFlag(mark, field::lrepr);
        } else if (c == 'd') {
            setFlag(mark, field::ldblbar);
        } else if (c == 'D') {
            setFlag(mark, field::lrepdd);
        } else if (c == 'b') {
            setFlag(mark, field::lrepb);
        } else if (c == 'z') {
            setFlag(all.iornflg(1, nextNoteOf(1)), field::lrepz);
        } else {
            return;
        }
        comget.rptpend = true;
        comget.rptsymq = c;
    }
}

void readVolta() {
    int length = 0;
    for (;;) {
        const char c = takeInLine();
        if (c == ' ') return;
        std::int32_t& mark = all.marknote(1, nextNoteOf(1));
        // "b" and "x" are end marks wherever they stand and never become part of the text. "Vb2"
        // thus ends one volta and begins another with the text "2", both on the same coming note.
        if (c == 'b' || c == 'x') {
            setFlag(mark, field::lvoltae);
            if (c == 'b') setFlag(mark, field::lvoltcl);
            continue;
        }
        // The first text character opens the volta and blanks its entry; later ones only fill it,
        // so a symbol with end marks alone adds no volta.
        if (length == 0) {
            setFlag(mark, field::lvoltab);
            comgrace.nvolta += 1;
            comgrace.voltaq(comgrace.nvolta) = std::string(kVoltaColumns, ' ');
        }
        if (length == kVoltaColumns) refuse("A volta text longer than 20 characters");
        comgrace.voltaq(comgrace.nvolta)[static_cast<std::size_t>(length)] = c;
        ++length;
    }
}

void toggleBassMiddleRule() { combc.bassmidup = !combc.bassmidup; }

void readTitle() {
    comtitl.titpend = true;
    comtitl.ititlev = 0;
    const char c = takeInLine();
    if (c == 'i') {
        comtitl.titinstq = nextLineText(kTitleColumns, "A title line");
        // A blank first column cancels the pending title, though the line is still copied to the
        // page header.
        if (comtitl.titinstq[0] == ' ') comtitl.titpend = false;
        // The running page header takes the whole instrument line.
        comtrans.pgheadq = comtitl.titinstq;
    } else if (c == 't') {
        const char c2 = takeInLine();
        if (cursor::isOneOf(c2, "-+0123456789")) {
            char after = ' ';
            float v = 0.0f;
            // After a sign the number starts at the next character, but a digit just taken is
            // itself part of the number, hence the two readers.
            if (c2 == '+' || c2 == '-') {
                v = cursor::numberAfter(after);
                if (c2 == '-') v = -v;
            } else {
                v = cursor::numberHere(after);
            }
            comtitl.ititlev = nearestInt(v, "a title position");
        }
        comtitl.titmainq = nextLineText(kTitleColumns, "A title line");
    } else {
        comtitl.titcompq = nextLineText(kTitleColumns, "A title line");
    }
    // Every title kind gets the base added, and only "Tt" can carry its own offset: with a base of
    // 16, "Tt-3" gives 13.
    comtitl.ititlev += cominbot.ititbase;
    col() = kLineColumns;
}

void readPageHeader() {
    int n = 0;
    int side = 0;
    char c = ' ';
    for (;;) {
        c = takeInLine();
        if (isDigit(c)) {
            n = 10 * n + (c - '0');
        } else if (c == 'l') {
            // side becomes 1 for "l" on an odd page and for "r" on an even one. No number counts
            // as odd, matching the default page 1 below. The digits must come before the letter,
            // since parity is tested when the letter is read.
            if (n == 0 || n % 2 == 1) side = 1;
        } else if (c == 'r') {
            if (n > 0 && n % 2 == 0) side = 1;
        } else {
            break;
        }
    }
    int t = 0;
    if (c == 'c') {
        const char c2 = takeInLine();
        if (c2 == ' ') {
            // Without a text of its own, the symbol reuses the header kept so far, such as the
            // instrument line of a title.
            t = lenstr(comtrans.pgheadq);
        } else {
            const bool quoted = c2 == '"';
            const char end = quoted ? '"' : ' ';
            // The cursor rests on the character just taken: the opening quote, which is skipped,
            // or the first character of the text.
            const int from = quoted ? col() + 1 : col();
            int to = from;
            while (to <= kLineColumns && line()(to) != end) ++to;
            if (to > kLineColumns) {
                consoleLine("Awww, cmon, should not be here.");
                stopAfterFailure();
            }
            t = to - from;
            if (t > kPageHeadColumns) refuse("A page-header text longer than 60 characters");
            comtrans.pgheadq = padTo(t > 0 ? line().cols(from, to - 1) : std::string(), kPageHeadColumns);
            col() = to;
        }
    }
    if (n == 0) n = 1;
    std::string page;
    int lenpage = 0;
    istring(n, page, lenpage);
    writeTex("\\def\\atnextline{\\toppageno" + page.substr(0, static_cast<std::size_t>(lenpage)) +
             std::to_string(side) + "{" + comtrans.pgheadq.substr(0, static_cast<std::size_t>(t)) + "}}%");
}

void readBreakSymbol() {
    char after = ' ';
    const float x = cursor::numberAfter(after);
    // A page number after "P" is read only to reach the character behind it; without an "M" there,
    // nothing is stored.
    if (after == 'P') cursor::numberAfter(after);
    if (after != 'M') return;
    comget.mvtbreak = nearestInt(x, "a system number");
    comget.mvtarg1 = 0;
    comget.mvtindent = -1.0f;
    char c = takeInLine();
    // Each branch leaves the next option letter in c, so options may come in any order. Order
    // still matters for names: "n" switches them on, so an "r" choice holds only if it comes after
    // "n".
    for (;;) {
        if (c == '+') {
            comget.mvtarg1 = nearestInt(cursor::numberAfter(c), "a movement argument");
        } else if (c == 'i') {
            comget.mvtindent = cursor::numberAfter(c);
        } else if (c == 'c') {
            comnotes.lbarrst = 1;
            c = takeInLine();
        } else if (c == 'r') {
            comnvi.mvtnames = takeInLine() == '+';
            c = takeInLine();
        } else if (c == 'n') {
            readNewLayout();
            c = takeInLine();
        } else {
            break;
        }
    }
    // A name line is written for every instrument, empty when names are off. The switch is cleared
    // afterwards, so each break has to ask for names again.
    for (int i = 1; i <= comnotes.ninstr; ++i) {
        std::string name;
        if (comnvi.mvtnames) {
            const int h = comnvi.instorig(i);
            name = comtop.instnamq(h).substr(0, static_cast<std::size_t>(comtop.lennam(h)));
        }
        writeTex("\\setname" + instrumentArg(i) + "{" + name + "}%");
    }
    comnvi.mvtnames = false;
}

PairPart readPairMark(char mark) {
    if (mark == ',') return PairPart::afterComma;
    const int ivx = commvl.ivx;
    const int p = all.nn(ivx);
    const int old = all.lennote(ivx, p);
    if (comget.fbeamon) {
        // A forced beam that begins where this note ends must move along with that end. The test
        // compares with the old time, so it has to come before itimev changes.
        const int j = comfb.nfbeam(ivx);
        if (j >= 1 && comfb.tfbbeg(ivx, j) == static_cast<float>(all.itimev(ivx)))
            comfb.tfbbeg(ivx, j) += static_cast<float>(old / 2);
    }
    all.itimev(ivx) -= old;
    // The dotted note grows by half: a length of 16 becomes 24, and itimev moves on by 8.
    all.lennote(ivx, p) = 3 * old / 2;
    all.itimev(ivx) += all.lennote(ivx, p);
    return PairPart::afterDot;
}

}  // namespace zvk
