// The head of the TeX body: banner, macro packages, sizes, instruments, key, meter, spacing and the start of the piece.
#include "pass2/preamble.hpp"

#include <algorithm>

#include "common/format.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/score_layout.hpp"
#include "common/tex_body.hpp"
#include "common/text.hpp"
#include "pass2/meter_clef_macros.hpp"
#include "reader/note_primitives.hpp"

namespace zvk {

namespace {

// Writes the opening lines of the TeX body. topfile first settles the interstaff form and the name
// lengths, which count even when no TeX is written, then sends the lines out one by one, with
// writeMusicSize and writeInstruments supplying their own groups. The final assembly copies the
// first five lines and then the next two by count, placing other TeX between and after them, so
// the number and order of these lines must stay as they are.
const std::string kBs(1, chax(92));

// Holds for 0 to 9 only, as code 48 is the zero; callers switch to a braced number from 10 on.
char digit(int n) { return chax(48 + n); }

// A staff count: its digit, or the number in braces from 10 on.
std::string staffCount(int n) { return n <= 9 ? std::string(1, digit(n)) : "{" + fmtNum(n) + "}"; }

// An instrument number after a macro name: its digit, or two columns in braces.
std::string instrumentNumber(int i) { return i < 10 ? std::string(1, digit(i)) : "{" + fmtTexInt(i, 2) + "}"; }

// A size other than 16, 20, 24 or 29 writes no line. The two large sizes also redefine the meter
// font to match.
void writeMusicSize(int msizept) {
    switch (msizept) {
        case 20:
            texWrite(kBs + "normalmusicsize%");
            break;
        case 16:
            texWrite(kBs + "smallmusicsize%");
            break;
        case 24:
            texWrite(kBs + "largemusicsize%");
            texWrite(kBs + "def" + kBs + "meterfont{" + kBs + "meterlargefont}%");
            break;
        case 29:
            texWrite(kBs + "Largemusicsize%");
            texWrite(kBs + "def" + kBs + "meterfont{" + kBs + "meterLargefont}%");
            break;
        default:
            break;
    }
}

// The staves, clefs and name of each instrument; instrument 1 owns the
// lowest staves.
void writeInstruments(int ninstr, const ClefTable& clefsymq) {
    // Runs on across the instruments: with two staves and then one, instrument 1 takes clefs 1 and
    // 2 and instrument 2 takes clef 3.
    int staff = 0;
    for (int i = 1; i <= ninstr; ++i) {
        const int nst = comnvi.nstinst(i);
        const std::string num = instrumentNumber(i);
        texWrite(kBs + "setstaffs" + num + staffCount(nst));
        std::string clefs;
        for (int k = 1; k <= nst; ++k) clefs += digit(numclef(clefsymq(++staff)));
        // Braces make several clef digits one TeX argument; a single digit needs none.
        if (nst > 1) clefs = "{" + clefs + "}";
        texWrite(kBs + "setclef" + num + clefs);
        const std::string name = comtop.instnamq(i).substr(0, static_cast<std::size_t>(comtop.lennam(i)));
        texWrite(kBs + "setname" + num + "{" + name + "}");
    }
}

}  // namespace

void topfile(const std::string& jobnameq, int lenjob, int nstaves, ClefTable& clefsymq, int ninstr, int msizept,
             float xintst, int metnump, int metdenp, bool& lbigpage, float aftrule, bool fontslur) {
    // Decided in every pass: the form of the first page's interstaff and
    // the lengths of the names.
    lbigpage = xintst > 20.0f && !comnvst.nobigist;
    // An xintst of 24 gives 10 in the large form, while exactly 20 stays 20. The 10 must agree
    // with the literal interstaff written below.
    comarp.xintstf = lbigpage ? 10.0f : xintst;
    // Must come before writeInstruments, which cuts each name to this length; an empty name still
    // counts as 1.
    for (int i = 1; i <= ninstr; ++i) comtop.lennam(i) = std::max(1, lenstr(comtop.instnamq(i)));

    const std::string job = jobnameq.substr(0, static_cast<std::size_t>(lenjob));
    texWrite(std::string(17, '%'));
    texWrite("%");
    texWrite("% " + job + ".tex");
    texWrite("%");
    texWrite(std::string(16, '%'));
    texWrite(kBs + "input musixtex");
    texWrite(kBs + "input zvk");
    texWrite(kBs + "input musixmad");
    if (!fontslur) texWrite(kBs + "input musixps");
    writeMusicSize(msizept);
    texWrite(kBs + "nopagenumbers");
    texWrite(kBs + "tracingstats=2" + kBs + "relax");
    texWrite(kBs + "hsize=" + fmtTexInt(nearestInt(comtop.pagewid, "the page width"), 3) + "pt");
    // The added 0.1 keeps a height such as 739.95 from being cut to 739.
    texWrite(kBs + "vsize" + fmtNum(truncInt(comtop.pageht + 0.1f, "the page height")) + "pt");
    // The last staff is the top one, since instrument 1 has the lowest staves.
    if (comtop.keynow == 3 && clefsymq(nstaves) == 't') {
        texWrite(kBs + "def" + kBs + "raisebarno{4.5" + kBs + "internote}");
    }
    texWrite(kBs + "def" + kBs + "nbinstruments{" + fmtTexInt(ninstr, ninstr < 10 ? 1 : 2) + "}");
    writeInstruments(ninstr, clefsymq);
    texWrite(kBs + "generalsignature{" + fmtTexInt(comtop.keynow, 2) + "}%");
    wgmeter(metnump, metdenp);

    const int indent = nearestInt(comtop.sysindent * comtop.pagewid, "the indentation");
    texWrite(kBs + "parindent " + fmtTexInt(indent, indent < 10 ? 1 : (indent < 100 ? 2 : 3)) + "pt");
    texWrite(kBs + "elemskip1pt" + kBs + "afterruleskip" + fmtTexFixed(aftrule, 5, 3) + "pt" + kBs +
             "beforeruleskip0pt" + kBs + "relax");
    if (lbigpage) {
        texWrite(kBs + "stafftopmarg0pt" + kBs + "staffbotmarg5" + kBs + "Interligne" + kBs + "interstaff{10}" +
                 kBs + "relax");
    } else {
        // From 9.95 on, one decimal rounds to 10.0, which needs four columns.
        texWrite(kBs + "stafftopmarg0pt" + kBs + "staffbotmarg0pt" + kBs + "interstaff{" +
                 fmtTexFixed(xintst, xintst < 9.95f ? 3 : 4, 1) + "}" + kBs + "relax");
    }
    if (nstaves == 1) texWrite(kBs + "nostartrule");
    // Has to start its own line: the assembly finds it by the name right after the backslash and
    // puts literal TeX behind it.
    texWrite(kBs + "readmod{" + job + "}");
    if (comnvst.tuplettex) {
        texWrite(kBs + "input tuplet" + kBs + "def" + kBs + "xnumt#1#2#3{" + kBs + "zcharnote{#2}{~}" + kBs +
                 "def" + kBs + "tuplettxt{" + kBs + "smalltype" + kBs + "it{#3}" + kBs + "/" + kBs + "/}}%");
        texWrite(kBs + "let" + kBs + "ovbkt" + kBs + "uptuplet" + kBs + "let" + kBs + "unbkt" + kBs +
                 "downtuplet%");
    }
    texWrite(kBs + "startmuflex" + kBs + "startpiece" + kBs + "addspace" + kBs + "afterruleskip%");
}

}  // namespace zvk
