// In-process test set-up: captured console and log, fresh records, and a
// scratch directory for the files a run writes.
#pragma once

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

namespace zvk::test {

class Harness {
public:
    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Loads the text into the line buffer as the run driver would.
    void load(const std::string& text);
    // Feeds standard input.
    void setInput(const std::string& text);

    std::string console() const { return console_.str(); }
    std::string log() const { return log_.str(); }
    void clearOutput();
    // The error record file's contents ("" when it was not written).
    std::string errorRecord() const;
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::ostringstream console_;
    std::ostringstream log_;
    std::istringstream input_;
    std::filesystem::path dir_;
};

// Puts the line buffer's reading position back to its first line.
void rewindBuffer();

// Stored line k of the line buffer, as stored (without padding).
std::string storedLine(int k);

// Runs the action and returns the exit status it stopped with, or -1 when
// it returned normally.
int stopStatus(const std::function<void()>& action);

}  // namespace zvk::test
