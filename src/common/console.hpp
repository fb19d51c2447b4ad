// Console, log and standard input as redirectable byte streams, and printl.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace zvk {

// Where the program's text goes. The run driver points `log` at <job>.zvl
// once it is open; before that (and in tests that do not care) log output
// is dropped.
struct Io {
    std::ostream* console = nullptr;
    std::ostream* log = nullptr;
    std::istream* input = nullptr;
    std::string errRecordPath = "zvkaerr.dat";

    void flush();
};

Io& io();

// Raw writes, no line end added.
void consoleWrite(std::string_view text);
void logWrite(std::string_view text);
// The same raw text on console and log.
void consoleAndLogWrite(std::string_view text);

// One console line in list form: a blank, the text, a line end.
void consoleLine(std::string_view text);
// One log line: the text and a line end.
void logLine(std::string_view text);

// The text as one console line in list form and the same text as one log line.
void printl(std::string_view text);

// Reads one line from standard input without its line end (and a carriage
// return before it); false at the end of the input.
bool readInputLine(std::string& line);

}  // namespace zvk
