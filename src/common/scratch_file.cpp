// In-memory scratch files.
#include "common/scratch_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "common/console.hpp"
#include "common/stop.hpp"

namespace zvk {

void ScratchFile::open() {
    static unsigned long openings = 0;
    records_.clear();
    pos_ = 0;
    open_ = true;
    generation_ = ++openings;
}

void ScratchFile::write(std::string record) {
    records_.resize(pos_);
    records_.push_back(std::move(record));
    ++pos_;
}

void ScratchFile::rewrite(std::size_t index, const std::string& record) {
    if (index < records_.size()) records_[index] = record;
}

void ScratchFile::backspace() {
    if (pos_ > 0) --pos_;
}

bool ScratchFile::readRecord(std::string& record) {
    if (pos_ >= records_.size()) return false;
    record = records_[pos_++];
    return true;
}

const std::string* ScratchFile::readInPlace() {
    if (pos_ >= records_.size()) return nullptr;
    return &records_[pos_++];
}

bool ScratchFile::readValues(int n, std::vector<std::string>& values) {
    values.clear();
    while (static_cast<int>(values.size()) < n) {
        if (pos_ >= records_.size()) return false;
        const std::string& rec = records_[pos_++];
        std::size_t i = 0;
        while (i < rec.size() && static_cast<int>(values.size()) < n) {
            while (i < rec.size() && (rec[i] == ' ' || rec[i] == ',')) ++i;
            std::size_t start = i;
            while (i < rec.size() && rec[i] != ' ' && rec[i] != ',') ++i;
            if (i > start) values.push_back(rec.substr(start, i - start));
        }
    }
    return true;
}

void ScratchFile::close() {
    records_.clear();
    pos_ = 0;
    open_ = false;
}

namespace {
[[noreturn]] void badValue(const std::string& token) {
    printl("Internal error: scratch file value \"" + token + "\" is no number");
    stop1();
}
}  // namespace

int freeInt(const std::string& token) {
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(token.c_str(), &end, 10);
    if (token.empty() || *end != '\0' || errno != 0 || v < -2147483647L - 1 || v > 2147483647L) badValue(token);
    return static_cast<int>(v);
}

float freeReal(const std::string& token) {
    char* end = nullptr;
    float v = std::strtof(token.c_str(), &end);
    if (token.empty() || *end != '\0') badValue(token);
    return v;
}

}  // namespace zvk
