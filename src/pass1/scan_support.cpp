// Messages and in-line reading for the first pass's music scanner.
#include "pass1/scan_support.hpp"

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/pass1_state.hpp"
#include "common/stop.hpp"
#include "driver/number_readers.hpp"
#include "driver/report.hpp"

namespace zvk {

// Reads numbers and reports problems at the line and column shared through a1ll. The fatal reports
// print with errmsg and then end the run through stop1, so callers need no return after them;
// scanWarning prints the same report and comes back.
float scanNumber(char& after) {
    float value = 0.0f;
    readnum(a1ll.srclineq, a1ll.icol1, after, value);
    return value;
}

int scanBar() { return firstPassBar(); }

void scanErrorOn(const Line& line, int icolumn, std::string_view message) {
    errmsg(line, icolumn, scanBar(), message);
    stop1();
}

void scanError(int icolumn, std::string_view message) { scanErrorOn(a1ll.srclineq, icolumn, message); }

void scanErrorWithCode(int icolumn, std::string_view message, char ch) {
    errmsg(a1ll.srclineq, icolumn, scanBar(), message);
    consoleLine(asciiCodeLine(ch));
    stop1();
}

void scanWarning(int icolumn, std::string_view message) { errmsg(a1ll.srclineq, icolumn, scanBar(), message); }

// The cast keeps codes above 127 from printing as negative numbers where char is signed.
std::string asciiCodeLine(char ch) { return "ASCII code:  " + fmtInt(static_cast<unsigned char>(ch), 3); }

}  // namespace zvk
