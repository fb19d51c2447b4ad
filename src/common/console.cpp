// Console, log and standard input streams.
#include "common/console.hpp"

#include <cstring>
#include <fstream>
#include <iostream>

namespace zvk {

namespace {

// Built at start-up (where the compiler can, before any code runs), so that no first use has to build it.
Io streams{&std::cout, nullptr, &std::cin};

// The texts for one of the streams. A good stream that writes to a file,
// is tied to no other and is not flushed after every output takes them in
// pieces gathered here, each small enough for the stream to gather into its
// own buffer in turn (a larger one would go past that buffer in a write of
// its own); any other stream takes each text at once, as ostream::write
// gives it. What waits here goes to its stream at every flush of the
// streams, before standard input is read and before a text for another
// stream is taken.
class WaitingText {
public:
    void put(std::ostream& out, std::string_view text) {
        // The usual text: for the same file stream as the last one, with room left for it.
        if (&out == stream_ && out.rdbuf() == buffer_ && toFile_ && text.size() <= kRoom - used_ && plain(out)) {
            std::memcpy(text_ + used_, text.data(), text.size());
            used_ += text.size();
            return;
        }
        putApart(out, text);
    }
    void flush();
    // Flushes and forgets the stream: whichever stream comes next, even one
    // at the same place, is looked at afresh.
    void release() {
        flush();
        stream_ = nullptr;
        buffer_ = nullptr;
    }

private:
    static bool plain(const std::ostream& out) {
        return out.good() && out.tie() == nullptr && (out.flags() & std::ios::unitbuf) == 0;
    }
    void putApart(std::ostream& out, std::string_view text);

    static constexpr std::size_t kRoom = 1000;
    std::ostream* stream_ = nullptr;    // the stream the texts are for
    std::streambuf* buffer_ = nullptr;  // its buffer when it was met
    bool toFile_ = false;               // that buffer writes to a file
    std::size_t used_ = 0;
    char text_[kRoom];
};

void WaitingText::putApart(std::ostream& out, std::string_view text) {
    std::streambuf* const buffer = out.rdbuf();
    if (&out != stream_ || buffer != buffer_) {
        flush();
        stream_ = &out;
        buffer_ = buffer;
        toFile_ = dynamic_cast<std::filebuf*>(buffer) != nullptr;
    }
    const bool plain = WaitingText::plain(out);
    if (plain && toFile_ && text.size() <= kRoom) {
        if (text.size() > kRoom - used_) flush();
        std::memcpy(text_ + used_, text.data(), text.size());
        used_ += text.size();
        return;
    }
    flush();
    const auto length = static_cast<std::streamsize>(text.size());
    if (plain) {
        if (buffer->sputn(text.data(), length) != length) out.setstate(std::ios::badbit);
    } else {
        out.write(text.data(), length);
    }
}

void WaitingText::flush() {
    if (used_ == 0) return;
    const auto length = static_cast<std::streamsize>(used_);
    used_ = 0;
    if (buffer_->sputn(text_, length) != length) stream_->setstate(std::ios::badbit);
}

WaitingText consoleText;
WaitingText logText;

void flushWaitingTexts() {
    consoleText.flush();
    logText.flush();
}

}  // namespace

Io& io() { return streams; }

void Io::flush() {
    consoleText.release();
    logText.release();
    if (console) console->flush();
    if (log) log->flush();
}

void consoleWrite(std::string_view text) {
    if (std::ostream* console = io().console) consoleText.put(*console, text);
}

void logWrite(std::string_view text) {
    if (std::ostream* log = io().log) logText.put(*log, text);
}

void consoleAndLogWrite(std::string_view text) {
    const Io& streams = io();
    if (streams.console) consoleText.put(*streams.console, text);
    if (streams.log) logText.put(*streams.log, text);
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
    flushWaitingTexts();
    line.clear();
    if (!io().input || !std::getline(*io().input, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace zvk
