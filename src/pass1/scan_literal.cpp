// Literal TeX strings in the first pass: leading backslashes, length and end.
#include "pass1/scan_literal.hpp"

#include <array>
#include <string_view>

#include "common/records/pass1_state.hpp"
#include "driver/line_buffer.hpp"
#include "pass1/scan_list_limits.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

namespace {

constexpr int kMaxLeadingBackslashes = 3;
constexpr int kMaxLiteralCharacters = 128;  // between the first and the closing backslash

// The texts of the fault codes, 51 characters each.
constexpr std::array<std::string_view, 2> kLiteralErrors = {
    "Literal TeX string cannot start with 4 backslashes!",
    "TeX string must have <129 char, end with backslash!",
};

}  // namespace

const char* literalErrorText(int code) { return kLiteralErrors.at(static_cast<std::size_t>(code - 1)).data(); }

void chklit(Line& srclineq, int& icolumn, int& code) {
    char ch = ' ';
    // The next character; at the end of the input the string has no end.
    auto next = [&]() {
        if (g1etchar(srclineq, icolumn, ch)) return true;
        code = kLiteralTooLong;
        return false;
    };
    code = 0;
    if (!next()) return;
    int leading = 1;
    while (ch == '\\') {
        if (++leading > kMaxLeadingBackslashes) {
            code = kLiteralFourBackslashes;
            return;
        }
        if (!next()) return;
    }
    // Characters after the first backslash so far: the further leading
    // backslashes, then each character read; a backslash takes the
    // character after it along, unless that is the blank that ends the
    // string.
    int count = leading - 1;
    for (;;) {
        if (ch == '\\') {
            if (!next()) return;
            if (ch == ' ') return;
            count += 2;
        } else {
            count += 1;
        }
        if (count > kMaxLiteralCharacters) {
            code = kLiteralTooLong;
            return;
        }
        if (!next()) return;
    }
}

void scanLiteral(bool inXtuplet) {
    // A string with one leading backslash is kept for the note that follows.
    if (a1ll.srclineq(a1ll.icol1 + 1) != '\\') {
        const int ivx = c1ommvl.ivx1;
        countLiteralString(a1ll.icol1, inXtuplet ? a1ll.nnotes1(ivx) : a1ll.nnotes1(ivx) + 1);
    }
    int code = 0;
    chklit(a1ll.srclineq, a1ll.icol1, code);
    if (code != 0) scanError(a1ll.icol1, literalErrorText(code));
}

}  // namespace zvk
