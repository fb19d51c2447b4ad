// Console, log and standard input streams.
#include "common/console.hpp"

#include <iostream>

namespace zvk {

Io& io() {
    static Io streams{&std::cout, nullptr, &std::cin};
    return streams;
}

void Io::flush() {
    if (console) console->flush();
    if (log) log->flush();
}

void consoleWrite(std::string_view text) {
    if (io().console) io().console->write(text.data(), static_cast<std::streamsize>(text.size()));
}

void logWrite(std::string_view text) {
    if (io().log) io().log->write(text.data(), static_cast<std::streamsize>(text.size()));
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
