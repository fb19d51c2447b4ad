// Reading the global option symbol "A" in the second pass: the switches for the whole piece and their TeX lines.
#include "reader/read_options.hpp"

#include <string>

#include "common/tex_body.hpp"
#include "common/console.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/scratch_units.hpp"
#include "driver/line_buffer.hpp"
#include "driver/number_readers.hpp"

namespace zvk {

namespace {

// Width that switches big accidentals off.
constexpr float kNoBigAccidentals = 1.0e6f;

void texLine(const std::string& text) { texWrite(text); }

// The number that starts on the character after the option letter; the
// character that ends it is read again as the next option letter.
float optionNumber(Line& line, int& iccol) {
    // The column stands on the option letter, so it steps to the number's first character before
    // readnum. Afterwards it is set back by one, because readnum has moved on to the character
    // that ended the number and the caller's next getchar must take that one as an option letter.
    ++iccol;
    char after = ' ';
    float value = 0.0f;
    readnum(line, iccol, after, value);
    --iccol;
    return value;
}

void equalSpacingLines() {
    texLine("\\global\\parskip 0pt plus 12\\Interligne minus 99\\Interligne%");
    std::string upstrut = "\\def\\upstrut{\\znotes";
    // The separators go between staves, so there is one fewer than staves: with three staves
    // sepstaff(1) and sepstaff(2) are added, and with one staff none. The note text appended
    // afterwards therefore falls in the last staff.
    for (int k = 1; k < all.nstaves; ++k) upstrut += all.sepstaff(k);
    texLine(upstrut + "\\zcharnote{\\upamt}{~}\\en}%");
}

// The items of option "p" after the letter, up to the first character that
// is none of them, which is read again as the next option letter.
void postscriptSlurItems(Line& line, int& iccol) {
    // The three default lines are written once for the piece, before any switch of this symbol. A
    // second "p" would otherwise undo adjustments that an earlier one had turned on.
    if (comslur.ipsadjset == 0) {
        texLine("\\Nosluradjust\\Notieadjust\\nohalfties");
        comslur.ipsadjset = 1;
    }
    char ch = ' ';
    for (;;) {
        if (!getchar(line, iccol, ch)) return;
        if (ch == '+' || ch == '-') {
            const bool on = ch == '+';
            char what = ' ';
            if (!getchar(line, iccol, what)) return;
            if (what == 's') {
                texLine(on ? "\\Sluradjust" : "\\Nosluradjust");
            } else if (what == 't') {
                texLine(on ? "\\Tieadjust" : "\\Notieadjust");
            } else if (what == 'h') {
                texLine(on ? "\\halfties" : "\\nohalfties");
            } else if (on) {
                // Any character after the sign other than "s", "t" and "h" ends up here and is
                // used up with the sign; it moves the default curvature by one step. From 3.0
                // another plus gives 4.0, which is above 3.1, so a warning is printed and 3.0 is
                // restored. The minus branch stops at -1.0 in the same way.
                comslur.pscurv += 1.0f;
                if (comslur.pscurv > 3.1f) {
                    printl("WARNING!");
                    printl("Default slur curvature advanced past HH, resetting");
                    comslur.pscurv = 3.0f;
                }
            } else {
                comslur.pscurv -= 1.0f;
                if (comslur.pscurv < -1.1f) {
                    printl("WARNING!");
                    printl("Default slur curvature decremented below f, resetting");
                    comslur.pscurv = -1.0f;
                }
            }
        } else if (ch == 'l') {
            comnotes.lpsbreak = 1;
        } else if (ch == 'h') {
            comnotes.lpshead = 1;
        } else {
            --iccol;
            return;
        }
    }
}

}  // namespace

void readOptionsItem() {
    Line& line = all.srclineq;
    int& iccol = all.iccol;
    char ch = ' ';
    // Option letters follow each other without blanks, and each case leaves the column on the last
    // character it used.
    for (;;) {
        if (!getchar(line, iccol, ch)) return;
        switch (ch) {
            case ' ':
            case 'T':
                return;
            case 'N':
            case 'R':
                iccol = 128;
                return;
            case 'r':
                if (comlast.texout != 0) {
                    // The MIDI flag depends on the same test as the TeX line, so it keeps its
                    // value when texout is 0.
                    commidi.isrelacc = true;
                    texLine("\\relativeaccid%");
                }
                break;
            case 's':
                spfacs.wbigacc = kNoBigAccidentals;
                break;
            case 'b':
                texLine("\\bigaccid%");
                // The order of letters matters. After an "s" wbigacc holds the switch-off width,
                // which must not become the working width wacc, so a later "b" writes its TeX line
                // but leaves wacc alone.
                if (spfacs.wbigacc != kNoBigAccidentals) spfacs.wacc = spfacs.wbigacc;
                break;
            case 'a':
                // The number is read only to move past it; its value is dropped here.
                optionNumber(line, iccol);
                break;
            case 'i': {
                const float factor = optionNumber(line, iccol);
                // The factor is read in any case, so that the column passes it, but it is stored
                // only while lfirstbk is 0.
                if (all.lfirstbk == 0) comget.xintstnew = factor;
                break;
            }
            case 'I':
                comget.xintstglob = optionNumber(line, iccol);
                break;
            case 'd':
                comarp.idotdn2v = 1;
                break;
            case 'S':
                // Exactly one character is taken for each staff, in staff order: with three
                // staves, "-" as first and third character clears ifullsz(1) and ifullsz(3). Other
                // characters leave the entry as it was. With fewer characters than staves, the
                // option letters that follow would be taken as sizes.
                for (int k = 1; k <= all.nstaves; ++k) {
                    char size = ' ';
                    if (!getchar(line, iccol, size)) return;
                    if (size == '-') comfig.ifullsz(k) = 0;
                }
                break;
            case 'e':
                comget.eqpage = true;
                equalSpacingLines();
                break;
            case 'v':
                // This is a toggle, as "K" is below: a second "v" restores the former state.
                comlast.bigistaff = !comlast.bigistaff;
                break;
            case 'p':
                postscriptSlurItems(line, iccol);
                break;
            case 'K':
                comkbdrests.kbrestson = !comkbdrests.kbrestson;
                break;
            // Letters without a case are passed over without a message, and reading goes on.
            default:
                break;
        }
    }
}

}  // namespace zvk
