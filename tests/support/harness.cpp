// In-process test set-up.
#include "support/harness.hpp"

#include <fstream>
#include <unistd.h>

#include "common/console.hpp"
#include "common/records/inbuff.hpp"
#include "common/stop.hpp"
#include "driver/input_loader.hpp"
#include "driver/run_driver.hpp"

namespace zvk::test {

Harness::Harness() {
    static int counter = 0;
    // The process id separates concurrent test processes; the counter separates instances within
    // one.
    dir_ = std::filesystem::temp_directory_path() /
           ("zvk-unit-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(dir_);
    resetAllRecords();
    // io() is shared, so live instances must not overlap: the first destroyed would null these
    // pointers for the other.
    io().console = &console_;
    io().log = &log_;
    io().input = &input_;
    io().errRecordPath = (dir_ / "zvkaerr.dat").string();
}

Harness::~Harness() {
    io().console = nullptr;
    io().log = nullptr;
    io().input = nullptr;
    io().errRecordPath = "zvkaerr.dat";
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void Harness::load(const std::string& text) { loadLineBuffer(text); }

void Harness::setInput(const std::string& text) {
    // str() leaves the stream flags alone, so an earlier end-of-file would block reading the new
    // text.
    input_.clear();
    input_.str(text);
}

void Harness::clearOutput() {
    console_.str("");
    log_.str("");
}

std::string Harness::errorRecord() const {
    std::ifstream in(dir_ / "zvkaerr.dat");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void rewindBuffer() {
    inbuff.inextln = 1;
    inbuff.ibufpos = 0;
}

std::string storedLine(int k) {
    int start = 0;
    for (int i = 1; i < k; ++i) start += inbuff.lenline(i);
    std::string text;
    for (int i = 1; i <= inbuff.lenline(k); ++i) text += inbuff.buftext(start + i);
    return text;
}

// Exceptions other than RunStop pass through to the caller.
int stopStatus(const std::function<void()>& action) {
    try {
        action();
    } catch (const RunStop& stop) {
        return stop.status;
    }
    return -1;
}

}  // namespace zvk::test
