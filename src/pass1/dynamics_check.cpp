// Syntax check of dynamic marks in the first pass.
#include "pass1/dynamics_check.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/format.hpp"
#include "common/records/pass1_state.hpp"
#include "common/stop.hpp"
#include "driver/number_readers.hpp"
#include "driver/report.hpp"
#include "pass1/scan_anchor.hpp"
#include "pass1/scan_list_limits.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

namespace {

constexpr int kMaxMarkLength = 4;
constexpr int kMaxVerticalOffset = 63;     // levels
constexpr int kMaxHorizontalTenths = 255;  // tenths of a note-head width

// A mark's four characters, blank-padded, as one number.
constexpr std::uint32_t markKey(char c1, char c2, char c3, char c4) {
    // Going through unsigned char stops a negative char from spreading its sign bits over the
    // bytes of the other characters.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(c1)) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c2)) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c3)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c4)) << 24;
}
constexpr std::uint32_t markKey(std::string_view mark) { return markKey(mark[0], mark[1], mark[2], mark[3]); }

// The blanks are part of each key, so a mark must match in full: \"p\" does not pass as the
// beginning of \"pp\".
constexpr std::array<std::uint32_t, 14> kMarks = {
    markKey("pppp"), markKey("ppp "), markKey("pp  "), markKey("p   "), markKey("mp  "),
    markKey("mf  "), markKey("f   "), markKey("fp  "), markKey("sfz "), markKey("ff  "),
    markKey("fff "), markKey("ffff"), markKey("<   "), markKey(">   ")};

bool isSignOrBlank(char ch) { return ch == '-' || ch == '+' || ch == ' '; }
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

[[noreturn]] void refuse(const Line& line, int icolumn, int ibarerr, std::string_view message) {
    errmsg(line, icolumn, ibarerr, message);
    stop1();
}

// The column of the character that ends the text or mark after the "D".
int endOfTextOrMark(const Line& line, int dcol, int ibarerr) {
    const int first = dcol + 1;
    if (line(first) == '"') {
        int close = 0;
        for (int c = first + 1; c <= kLineColumns && close == 0; ++c)
            if (line(c) == '"') close = c;
        if (close == 0) refuse(line, first, ibarerr, "Dynamic text must be terminated with double quote!");
        if (!isSignOrBlank(line(close + 1)))
            refuse(line, close + 1, ibarerr, "Expected \"-\", \"+\", or blank here!");
        return close + 1;
    }
    // The first character counts as part of the mark whatever it is, so a \"D\" followed directly
    // by a blank or sign gets through the length test and is refused as an illegal mark.
    int end = first + 1;
    while (end <= kLineColumns && !isSignOrBlank(line(end))) ++end;
    const int length = end - first;
    // This must come before the copy below, since mark has room for only four characters.
    if (length < 1 || length > kMaxMarkLength) refuse(line, end - 1, ibarerr, "Wrong length for dynamic mark!");
    char mark[kMaxMarkLength] = {' ', ' ', ' ', ' '};
    for (int c = first; c < end; ++c) mark[c - first] = line(c);
    const std::uint32_t key = markKey(mark[0], mark[1], mark[2], mark[3]);
    if (std::find(kMarks.begin(), kMarks.end(), key) == kMarks.end())
        refuse(line, first, ibarerr, "Illegal dynamic mark!");
    // Like the branch for quoted text, this gives the column of the sign or blank after the mark,
    // which checkdyn examines next.
    return end;
}

}  // namespace

void scanDynamic() {
    requireNoteRead("Dynamic mark must be in same input block, after affected note!");
    // Line and column are passed by reference, so the check moves the scan's own column forward
    // over the mark and its offsets.
    checkdyn(a1ll.srclineq, a1ll.icol1, scanBar());
}

// Walks the column through mark, vertical offset and horizontal offset, stopping at the first
// blank. In \"Dmf+3-1.5 \" it halts at the plus, reads 3 up to the minus, then reads 1.5 up to the
// blank. A horizontal offset can therefore be given only after a vertical one.
void checkdyn(Line& srclineq, int& icolumn, int ibarerr) {
    // The mark is counted while icolumn is still at the \"D\"; the next statement moves it.
    countDynamic(icolumn, srclineq(icolumn + 1) == '"');
    icolumn = endOfTextOrMark(srclineq, icolumn, ibarerr);
    if (srclineq(icolumn) == ' ') return;

    ++icolumn;
    // The sign has been passed already and a second one is refused here, so the number is read
    // without its sign and one upper bound serves both directions.
    if (!isDigit(srclineq(icolumn)))
        refuse(srclineq, icolumn, ibarerr, "Expected integer here for vertical offset!");
    char after = ' ';
    float value = 0.0f;
    readnum(srclineq, icolumn, after, value);
    // The limit applies to the rounded value: 63 passes and 64 is refused.
    if (nearestInt(value, "a dynamic mark's vertical offset") > kMaxVerticalOffset)
        refuse(srclineq, icolumn - 1, ibarerr, "Vertical offset for dynamic mark must be (-63,63)!");
    // after holds the character that ended the number; a sign there announces the horizontal
    // offset, a blank ends the mark.
    if (!isSignOrBlank(after)) refuse(srclineq, icolumn, ibarerr, "Expected \"+\", \"-\", or blank here!");
    if (after == ' ') return;

    ++icolumn;
    // Unlike the vertical offset, this one may begin with a decimal point, so \".5\" is accepted
    // as 5 tenths.
    if (!isDigit(srclineq(icolumn)) && srclineq(icolumn) != '.')
        refuse(srclineq, icolumn, ibarerr, "Expected number here for horizontal offset!");
    readnum(srclineq, icolumn, after, value);
    // Compared in whole tenths: 25.5 becomes 255 and passes, 25.6 becomes 256 and is refused.
    if (nearestInt(10.0f * value, "a dynamic mark's horizontal offset") > kMaxHorizontalTenths)
        refuse(srclineq, icolumn - 1, ibarerr, "Horizontal offset for dynamic mark must be (-25.5,25.5)!");
    if (after != ' ') refuse(srclineq, icolumn, ibarerr, "There should be a blank here!");
}

}  // namespace zvk
