// Finding include files and splicing their lines into the line buffer.
#include "driver/include_files.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/records/inbuff.hpp"
#include "common/records/pass1_state.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"
#include "driver/input_loader.hpp"

namespace zvk {

namespace {

// The directory prefix that ZVKMODDIR gives, up to its last non-blank
// character; empty when the variable is unset or blank.
std::string modDirectory() {
    const char* value = std::getenv("ZVKMODDIR");
    if (value == nullptr) return {};
    const std::string_view text(value);
    return std::string(text.substr(0, static_cast<std::size_t>(lenstr(text))));
}

// The whole contents of a file; false when it does not exist or cannot be
// read as a file.
bool readFile(const std::string& name, std::string& content) {
    std::error_code ec;
    if (name.empty() || std::filesystem::is_directory(name, ec)) return false;
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    content = readWhole(in);
    return !in.bad();
}

// The length of all stored text, from the line lengths.
int storedTextLength() {
    int total = 0;
    for (int k = 1; k <= inbuff.nbuflines; ++k) total += inbuff.lenline(k);
    return total;
}

// Inserts the lines of `content` after the current stored line, echoing
// each; returns the number of lines inserted. The capacities of the buffer
// are checked before each line.
int spliceLines(const std::string& name, std::string_view content) {
    const int b = inbuff.ibufpos;
    const int k = inbuff.inextln;
    int e = storedTextLength();
    int nlines = 0;
    int nchars = 0;
    std::size_t pos = 0;
    std::string_view raw;
    bool cut = false;
    while (nextInputLine(content, pos, raw)) {
        const std::string_view text = storedLineText(raw, cut);
        if (inbuff.nbuflines + nlines + 1 > kMaxInputLines) {
            printl("Too many lines in input file with include file " + name);
            stop1();
        }
        if (e + nchars + static_cast<int>(text.size()) > kTextCapacity) {
            printl("Too many characters in input file with include file " + name);
            stop1();
        }
        printl(text);
        ++nlines;
        nchars += static_cast<int>(text.size());
    }
    for (int j = inbuff.nbuflines; j >= k; --j) inbuff.lenline(j + nlines) = inbuff.lenline(j);
    for (int p = e; p > b; --p) inbuff.buftext(p + nchars) = inbuff.buftext(p);
    pos = 0;
    int at = b;
    int line = k;
    while (nextInputLine(content, pos, raw)) {
        const std::string_view text = storedLineText(raw, cut);
        inbuff.lenline(line++) = static_cast<std::int16_t>(text.size());
        for (const char c : text) inbuff.buftext(++at) = c;
    }
    inbuff.nbuflines += nlines;
    e += nchars;
    c1omget.itextend = e;
    return nlines;
}

// Splices the contents of a found file between its two progress lines.
int includeFile(const std::string& name, const std::string& content) {
    printl("Adding include data");
    const int nlines = spliceLines(name, content);
    printl("Closing " + name);
    return nlines;
}

void noteSplice(int nlines) {
    c1omget.nincllast = nlines;
    c1omget.ninclines += nlines;
}

void globalInclude() {
    c1omget.nincreq = 0;
    const std::string dir = modDirectory();
    if (dir.empty()) return;
    const std::string name = dir + "zvk.mod";
    std::string content;
    if (!readFile(name, content)) return;
    printl("Opening global include file " + name);
    noteSplice(includeFile(name, content));
}

// Finds a named include file as given or else in ZVKMODDIR.
std::string findNamedFile(const std::string& given, std::string& content) {
    if (readFile(given, content)) return given;
    printl("Could not find " + given + ", checking further.");
    const std::string dir = modDirectory();
    if (dir.empty()) {
        printl("No other directory defined by ZVKMODDIR, stopping");
        stop1();
    }
    const std::string name = dir + given;
    if (!readFile(name, content)) {
        printl("Could not find " + name + ", stopping.");
        stop1();
    }
    return name;
}

void namedInclude(const std::string& incfileq) {
    const int request = ++c1omget.nincreq;
    if (request <= c1omget.nincdone) {
        // Spliced by an earlier run of the first pass: the lines are there.
        c1omget.itextend = storedTextLength();
        noteSplice(c1omget.nincspl(request));
        return;
    }
    if (request > kMaxIncludeRequests) {
        printl("Too many include requests in input file");
        stop1();
    }
    consoleWrite("\n");
    logWrite("\n");
    const std::string given(std::string_view(incfileq).substr(0, static_cast<std::size_t>(lenstr(incfileq))));
    std::string content;
    const std::string name = findNamedFile(given, content);
    printl("Opening normal include file " + name);
    const int nlines = includeFile(name, content);
    c1omget.nincspl(request) = nlines;
    c1omget.nincdone = request;
    noteSplice(nlines);
}

}  // namespace

void getzvkmod(bool isglobinc, const std::string& incfileq) {
    c1omget.lineincl = inbuff.inextln;
    if (isglobinc) {
        globalInclude();
    } else {
        namedInclude(incfileq);
    }
}

}  // namespace zvk
