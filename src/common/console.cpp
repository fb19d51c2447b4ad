// Console, log and standard input streams.
#include "common/console.hpp"

#include <iostream>

namespace zvk {

namespace {

// Set before any code runs, so that no first use has to build it.
constinit Io streams{&std::cout, nullptr, &std::cin};

}  // namespace

Io& io() { return streams; }

void Io::flush() {
    if (console) console->flush();
    if (log) log->flush();
}

namespace {

// Writes the text as ostream::write does; a good stream that is neither
// tied to another nor flushed after every output takes it straight into
// its buffer.
void put(std::ostream& out, std::string_view text) {
    const auto length = static_cast<std::streamsize>(text.size());
    if (out.good() && out.tie() == nullptr && (out.flags() & std::ios::unitbuf) == 0) {
        if (out.rdbuf()->sputn(text.data(), length) != length) out.setstate(std::ios::badbit);
    } else {
        out.write(text.data(), length);
    }
}

}  // namespace

void consoleWrite(std::string_view text) {
    if (std::ostream* console = io().console) put(*console, text);
}

void logWrite(std::string_view text) {
    if (std::ostream* log = io().log) put(*log, text);
}

void consoleAndLogWrite(std::string_view text) {
    const Io& streams = io();
    if (streams.console) put(*streams.console, text);
    if (streams.log) put(*streams.log, text);
}

void consoleLine(std::string_view text) {
    consoleWrite(" ");
    consoleWrite(text);
    consoleWrite("\n");
}

void logLine(std::string_view text) {
    logWrite(text);
    logWrite("\n");
}

void printl(std::string_view text) {
    consoleLine(text);
    logLine(text);
}

bool readInputLine(std::string& line) {
    line.clear();
    if (!io().input || !std::getline(*io().input, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace zvk
