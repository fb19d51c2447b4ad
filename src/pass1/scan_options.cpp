// Option letters after "A" in the first pass: checks and the settings the
// layout and the second pass take from them.
#include "pass1/scan_options.hpp"

#include <string>

#include "common/capacities.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/pass2_state.hpp"
#include "driver/include_files.hpp"
#include "driver/number_readers.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

namespace {

constexpr float kMaxAfterRule = 1000.0f;  // "Aa" stays below this

// The number that starts on the character after the option letter; the
// column is left before the character that ended it, so that the character
// is read again as the next letter.
float optionNumber() {
    nextInLine();
    float value = 0.0f;
    char after = ' ';
    readnum(scanLine(), scanCol(), after, value);
    --scanCol();
    return value;
}

// One character per staff, "-" for a staff of reduced size, "0" normal.
void staffSizes() {
    for (int k = 1; k <= a1ll.nv1; ++k) {
        const char ch = nextInLine();
        if (ch != '-' && ch != '0') scanError(scanCol(), "The only legal entries after \"AS\" are \"-,0\"!");
    }
}

// PostScript slurs and their items; the first other character is read
// again as the next option letter.
void postscriptSlurs() {
    comslur.fontslur = false;
    for (;;) {
        const char ch = nextInLine();
        if (ch == '+' || ch == '-') {
            if (!isOneOf(nextInLine(), "shtc"))
                scanError(scanCol(), "Only letters allowed here are \"s\",\"h\",\"t\",\"c\"!");
        } else if (ch != 'l' && ch != 'h') {
            --scanCol();
            return;
        }
    }
}

// "AN", an instrument number and a file name in double quotes, at the
// start of the line. Nothing is kept.
void instrumentFile() {
    if (scanCol() != 2) scanError(scanCol(), "\"AN\" must start in column 1!");
    int quote = 0;
    for (int c = 1; c <= kLineColumns && quote == 0; ++c) {
        if (scanLine()(c) == '"') quote = c;
    }
    const bool numbered =
        (quote == 4 || quote == 5) && isOneOf(scanLine()(3), "123456789") && (quote == 4 || isOneOf(scanLine()(4), "012"));
    if (!numbered) scanError(scanCol(), "\"AN\" must be followed by inst. #, then quote!");
    bool closed = false;
    for (int c = quote + 1; c <= kLineColumns && !closed; ++c) closed = scanLine()(c) == '"';
    if (!closed) scanError(scanCol(), "In \"AN\", file name must be in quotes!");
}

}  // namespace

void scanOptions(bool& isoptim) {
    for (;;) {
        const char ch = nextInLine();
        if (isOneOf(ch, "rbsdeK")) {
            // their effects belong to the second pass
        } else if (ch == 'v') {
            if (c1omnotes.ibarcnt == 0) comnvst.nobigist = true;
        } else if (ch == 'a') {
            const float value = optionNumber();
            if (value <= 0.0f || value >= kMaxAfterRule)
                scanError(scanCol(), "Space after bar line must be more than 0 and less than 1000!");
            c1ommvl.aftrule1 = value;
        } else if (ch == 'i') {
            const float value = optionNumber();
            if (value <= 0.0f) scanError(scanCol(), "Interstaff factor must be more than 0!");
            if (c1omnotes.ibarcnt == 0) compage.stafac1 = value;
        } else if (ch == 'I') {
            const float value = optionNumber();
            if (value <= 0.0f) scanError(scanCol(), "Interstaff factor must be more than 0!");
            compage.stafac = value;
        } else if (ch == 'o') {
            isoptim = true;
        } else if (ch == 'S') {
            staffSizes();
        } else if (ch == 'p') {
            postscriptSlurs();
        } else if (ch == 'N') {
            instrumentFile();
            scanCol() = kLineColumns;
            return;
        } else if (ch == 'T') {
            comnvst.tuplettex = true;
            return;
        } else if (ch == 'R') {
            const std::string name = scanCol() < kLineColumns ? scanLine().cols(scanCol() + 1, kLineColumns) : std::string(" ");
            getzvkmod(false, name);
            scanCol() = kLineColumns;
            return;
        } else if (ch == ' ') {
            return;
        } else {
            scanError(scanCol(), "After \"A\" must follow one of the letters abdeiINprRsST!");
        }
    }
}

}  // namespace zvk
