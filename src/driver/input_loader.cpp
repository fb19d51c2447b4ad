// The loader of the line buffer.
#include "driver/input_loader.hpp"

#include <algorithm>
#include <string>

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/records/inbuff.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"

namespace zvk {

namespace {

// The text of an input stream becomes numbered lines in the shared inbuff record. readWhole
// fetches the text, loadLineBuffer splits it, and storeLine appends each trimmed line at ibufpos
// and notes its length under the line number. No start offsets are kept, so a line's place follows
// from the lengths before it.
inline void storeLine(std::string_view text, int lineNumber) {
    bool cut = false;
    text = storedLineText(text, cut);
    if (cut) {
        printl("Warning: input line " + std::to_string(lineNumber) +
               " is longer than 128 characters; the rest of it is ignored");
    }
    const int length = static_cast<int>(text.size());
    if (inbuff.ibufpos + length > kTextCapacity) {
        printl("Too many characters in input file");
        stop1();
    }
    inbuff.lenline(lineNumber) = static_cast<std::int16_t>(length);
    if (length > 0) {
        // Both ends are checked as single stores are; the characters go in one piece.
        char* first = &inbuff.buftext(inbuff.ibufpos + 1);
        static_cast<void>(inbuff.buftext(inbuff.ibufpos + length));
        std::copy_n(text.data(), length, first);
    }
    inbuff.ibufpos += length;
}

}  // namespace

std::string readWhole(std::istream& in) {
    std::string text;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    // A pipe cannot seek, and a failed seek would make later reads fail too, so the state is
    // cleared after each attempt.
    in.clear();
    in.seekg(0, std::ios::beg);
    in.clear();
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), size);
        text.resize(static_cast<std::size_t>(in.gcount()));
    }
    // Whatever the size did not tell: the text of a pipe, or what a file
    // gained since.
    char block[4096];
    while (in && (in.read(block, sizeof block), in.gcount() > 0)) text.append(block, static_cast<std::size_t>(in.gcount()));
    return text;
}

void loadLineBuffer(std::string_view content) {
    inbuff.ibufpos = 0;
    std::size_t pos = 0;
    std::string_view text;
    for (inbuff.inextln = 1; nextInputLine(content, pos, text); ++inbuff.inextln) {
        // Tested before the store, so that no length is written for a line beyond the limit.
        if (inbuff.inextln > kMaxInputLines) {
            printl("Too many lines in input file");
            stop1();
        }
        storeLine(text, inbuff.inextln);
    }
    // Three lines leave inextln at 4, hence nbuflines 3; reading them needs inextln back at 1 and
    // ibufpos at 0.
    inbuff.nbuflines = inbuff.inextln - 1;
}

}  // namespace zvk
