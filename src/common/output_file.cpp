// Output files written over in place and cut to their new length.
#include "common/output_file.hpp"

#include <filesystem>
#include <system_error>
#include <utility>

namespace zvk {

OutputFile::OutputFile(std::string name) : name_(std::move(name)) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(name_, ec)) {
        file_.open(name_, std::ios::in | std::ios::out | std::ios::binary);
        inPlace_ = file_.is_open();
    }
    if (!inPlace_) file_.open(name_, std::ios::out | std::ios::trunc | std::ios::binary);
}

OutputFile::~OutputFile() {
    if (file_.is_open()) close();
}

bool OutputFile::close() {
    if (!file_.is_open()) return false;
    file_.flush();
    const std::streamoff written = file_.good() ? static_cast<std::streamoff>(file_.tellp()) : -1;
    file_.close();
    bool ok = !file_.fail() && written >= 0;
    if (inPlace_) {
        // The old text past the new end goes (and, should the length be
        // unknown, everything: an emptied file rather than a mixed one).
        // A file that already has the new length needs no cut.
        const auto length = static_cast<std::uintmax_t>(written >= 0 ? written : 0);
        std::error_code ec;
        if (std::filesystem::file_size(name_, ec) != length || ec) {
            ec.clear();
            std::filesystem::resize_file(name_, length, ec);
            if (ec) ok = false;
        }
    }
    return ok;
}

}  // namespace zvk
