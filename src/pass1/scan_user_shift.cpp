// User shifts and spaces "X" in the first pass: options, value, group
// shifts and the per-bar total of plain shifts.
#include "pass1/scan_user_shift.hpp"

#include <string>
#include <string_view>

#include "common/records/pass1_state.hpp"
#include "common/stop.hpp"
#include "driver/number_readers.hpp"
#include "driver/report.hpp"
#include "pass1/scan_list_limits.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

// Walks an "X" symbol up to its blank, turning its number into points, then decides from the
// options found whether it opens or closes a group shift or adds to the bar's total. scanUserShift
// runs this check on the scanner's shared line and column, then searches the same text again to
// choose what to count. The check must come first, since it moves the column to the blank that
// bounds that text.
void g1etx(Line& srclineq, int& icolumn, bool& lgrpshft, int ibarerr, float& shftbar, float hdwidth) {
    auto refuse = [&](int column, std::string_view message) {
        errmsg(srclineq, column, ibarerr, message);
        stop1();
    };
    auto next = [&]() {
        if (icolumn <= kLineColumns) ++icolumn;
        return srclineq(icolumn);
    };
    bool optP = false;
    bool optB = false;
    bool optS = false;
    bool colon = false;
    bool hasNumber = false;
    float value = 0.0f;
    for (char ch = next(); ch != ' '; ch = next()) {
        bool* once = ch == 'P' ? &optP : ch == 'B' ? &optB : ch == 'S' ? &optS : ch == ':' ? &colon : nullptr;
        if (once != nullptr) {
            if (*once) refuse(icolumn, "Only one allowed per symbol!");
            *once = true;
            continue;
        }
        const bool negative = ch == '-';
        if (ch == '+' || ch == '-') {
            // Stepping past the sign lets readnum start on the number itself; the minus is applied
            // afterwards.
            if (!isOneOf(next(), ".0123456789")) refuse(icolumn, "Expected a number here!");
        } else if (!isOneOf(ch, ".0123456789")) {
            refuse(icolumn, "Not allowed in \"X\" symbol!");
        }
        char after = ' ';
        readnum(srclineq, icolumn, after, value);
        if (negative) value = -value;
        if (after == 'p') {
            // points; the "p" belongs to the number
        } else {
            // Without "p" the number is in note-head widths: 1.5 with a 6-point head gives 9.
            // Stepping back makes the loop read the ending character again, so a blank still ends
            // the symbol.
            value *= hdwidth;
            --icolumn;
        }
        hasNumber = true;
    }
    const int left = icolumn - 1;
    if ((optP && optB) || (optS && colon)) refuse(left, "Cannot have both \"P\" and \"B\" or \"S\" and \":\"!");
    if (!hasNumber && !colon) refuse(left, "Must have either a number or a colon in \"X\" symbol!");
    // A colon with a number opens a group shift and a colon alone closes it, so groups cannot
    // nest.
    if (colon && hasNumber) {
        if (lgrpshft) refuse(left, "Started a group shift without stopping prior one!");
        lgrpshft = true;
    } else if (colon) {
        if (!lgrpshft) refuse(left, "Ended a group shift without starting one!");
        lgrpshft = false;
    } else if (!optP && !optS) {
        shftbar += value;
    }
}

void scanUserShift() {
    const int xcol = a1ll.icol1;
    g1etx(a1ll.srclineq, a1ll.icol1, comkeys.lgrpshft1, scanBar(), c1omnotes.shftbar1(c1omnotes.ibarcnt + a1ll.nbarblk + 1),
          c1omnotes.hdwidth1);
    // What the second pass files for the symbol: nothing with "P", a user
    // shift with "S" or ":" and a number, else a user space.
    const std::string symbol = a1ll.srclineq.cols(xcol + 1, a1ll.icol1 - 1);
    // "P" is tested first, so it wins over a colon. A closing "X:" has no digit and counts
    // nothing.
    if (symbol.find('P') != std::string::npos) return;
    if (symbol.find_first_of("S:") != std::string::npos) {
        if (symbol.find_first_of("0123456789.") != std::string::npos) countUserShift(xcol);
        return;
    }
    countUserSpace(xcol);
}

}  // namespace zvk
