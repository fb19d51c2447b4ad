// The meter line, the clef line of an instrument, the clef-change macro inside a bar, and a short real appended to a text.
#include "pass2/meter_clef_macros.hpp"

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/score_layout.hpp"
#include "common/stop.hpp"
#include "common/tex_body.hpp"
#include "common/text.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

const std::string kBs(1, chax(92));

// The character of a one-digit number.
char digit(int n) { return chax(48 + n); }

// An instrument number after "\setclef": its digit, or two columns in braces.
std::string instrumentNumber(int i) { return i <= 9 ? std::string(1, digit(i)) : "{" + fmtTexInt(i, 2) + "}"; }

}  // namespace

void wgmeter(int n, int d) {
    if (d == 0) return;
    std::string line;
    if (n > 0) {
        line = kBs + "generalmeter{" + kBs + "meterfrac{" + fmtTexInt(n, n < 10 ? 1 : 2) + "}{" +
               fmtTexInt(d, d < 10 ? 1 : 2) + "}}%";
    } else if (n < 0) {
        line = kBs + "generalmeter{" + kBs + "meterfracS{" + fmtTexInt(-n, 1) + "}{" + fmtTexInt(d, 1) + "}}%";
    } else if (d <= 4) {
        line = kBs + "generalmeter{" + kBs + "meterN" + fmtTexInt(d, 1) + "}%";
    } else if (d == 5) {
        line = kBs + "generalmeter" + kBs + "allabreve%";
    } else if (d == 6) {
        line = kBs + "generalmeter" + kBs + "meterC%";
    } else if (d == 7) {
        line = kBs + "generalmeter" + kBs + "meterIIIS%";
    } else {
        return;
    }
    texWrite(line);
}

void clefsym(std::int32_t marknote, std::string& notexq, int& lnote, int& nclef) {
    // Staff line of the clef symbol, by clef number.
    constexpr int kLine[8] = {2, 0, 2, 4, 6, 4, 6, 0};
    nclef = getField(marknote, field::iclefnew);
    const std::string text = kBs + "zvkclef" + digit(nclef) + digit(kLine[nclef]);
    // The caller's text holds the macro, filled up with blanks.
    notexq = padAtLeast(text, static_cast<int>(notexq.size()));
    lnote = 10;
}

void wsclef(int iv, int ninstr, ClefTable& clefsymq, int nclef) {
    clefsymq(iv) = nclef > 6 ? '9' : digit(nclef);
    if (comlast.texout != 1) return;
    // The instrument of the layout in use that owns staff iv.
    int first = 1;
    int last = 0;
    int i = 0;
    for (int k = 1; k <= ninstr; ++k) {
        first = last + 1;
        last += comnvi.nstcur(k);
        if (last >= iv) {
            i = k;
            break;
        }
    }
    if (i == 0) {
        consoleWrite("\n");
        consoleLine("Should not be here in wsclef!");
        stop1();
    }
    std::string line = kBs + "setclef" + instrumentNumber(i);
    if (first == last) {
        line += std::string(1, clefsymq(iv)) + "%";
    } else {
        line += "{";
        for (int s = first; s <= last; ++s) line += digit(numclef(clefsymq(s)));
        line += "}%";
    }
    texWrite(line);
}

void writflot(float x, std::string& text, int& pos) {
    const int w = x < 0.95f ? 2 : (x < 9.95f ? 3 : 4);
    const std::string number = fmtTexFixed(x, w, 1);
    if (static_cast<int>(text.size()) < pos) text.resize(static_cast<std::size_t>(pos), ' ');
    text.replace(static_cast<std::size_t>(pos), number.size(), number);
    pos += static_cast<int>(number.size());
}

}  // namespace zvk
