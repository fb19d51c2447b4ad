// Reading literal TeX strings in the second pass: kept for a note, or written to the preamble's or the body's file.
#include "reader/read_literal_tex.hpp"

#include <string>

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/scratch_units.hpp"
#include "common/stop.hpp"
#include "common/table.hpp"
#include "common/tex_body.hpp"
#include "common/text.hpp"
#include "driver/line_buffer.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// Collects a literal TeX string up to its closing backslash and blank, and the number of leading
// backslashes decides where it goes. Type 1 is kept in the side list for a note, merged with the
// latest entry if that has the same voice and note; the other types are written straight to a
// file. Input that ends inside a string leaves nothing stored or written.
constexpr char kBackslash = '\\';

[[noreturn]] void tooLong(const std::string& what) {
    consoleWrite("\n");
    consoleLine(what);
    logWrite("\n");
    logLine(what);
    stop1();
}

}  // namespace

void littex(decltype(All::marknote)& marknote, int ipnext, int ivx, int& ityp2tex, Line& line, int& iccol) {
    const int n = comgrace.nlitstr;
    const bool merge = n > 0 && comgrace.ivxlitstr(n) == ivx && comgrace.iplitstr(n) == ipnext;

    int itype = 1;
    char ch = ' ';
    for (;;) {
        if (!getchar(line, iccol, ch)) return;
        if (ch != kBackslash) break;
        ++itype;
    }
    // The leading backslashes only give the type, so the text starts with a single one: three of
    // them before "input" give type 3 and the text "\input".
    std::string text{kBackslash, ch};
    for (;;) {
        if (!getchar(line, iccol, ch)) return;
        if (ch != kBackslash) {
            text += ch;
            continue;
        }
        // Only a backslash followed by a blank closes the string. Any other pair is copied whole,
        // so in a doubled backslash the second one cannot act as the closing one.
        char next = ' ';
        if (!getchar(line, iccol, next)) return;
        if (next == ' ') break;
        text += kBackslash;
        text += next;
    }

    if (itype == 1) {
        setFlag(marknote(ivx, ipnext), field::llitex);
        const int len = static_cast<int>(text.size());
        if (merge) {
            if (comgrace.lenlit(n) + len > kLiteralColumns) {
                tooLong("Merged type-1 TeX strings longer than 128 characters");
            }
            // The entry is padded with blanks to its full width, so the new text overwrites blanks
            // from lenlit on; appending would put it after the padding.
            comgrace.littextq(n).replace(static_cast<std::size_t>(comgrace.lenlit(n)), text.size(), text);
            comgrace.lenlit(n) += len;
            return;
        }
        if (len > kLiteralColumns) tooLong("Type-1 TeX string longer than 128 characters");
        if (n >= kLiteralStrings) tableOverflow("littextq", n + 1, 1, kLiteralStrings);
        comgrace.nlitstr = n + 1;
        comgrace.ivxlitstr(n + 1) = ivx;
        comgrace.iplitstr(n + 1) = ipnext;
        comgrace.lenlit(n + 1) = len;
        comgrace.littextq(n + 1) = padTo(text, kLiteralColumns);
        return;
    }
    // Tested only after the string has been read, so iccol moves past it even when nothing is
    // written.
    if (comlast.texout == 0) return;
    if (itype == 3) {
        // The "%" makes TeX ignore the line end, which would otherwise count as a space.
        texWrite(text + "%");
        return;
    }
    if (ityp2tex == 0) {
        literalTexFile.open();
        ityp2tex = 1;
    }
    literalTexFile.write(text + "%");
}

void readLiteralTexItem(int ip) {
    littex(all.marknote, ip + 1, commvl.ivx, comas3.ityp2tex, all.srclineq, all.iccol);
}

}  // namespace zvk
