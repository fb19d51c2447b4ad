// An output file written anew each run: an existing file is written over in place and cut to its new length.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace zvk {

// Writing a file anew where the last run left one of the same name: the old
// file's blocks are written over and the file is cut to the new length when
// it is closed, instead of being cut to nothing first (which makes the file
// system free every block, allocate them again and, on some, force the new
// text out to the disk at the close). What the file holds in the end is the
// same either way. A path that is no regular file, or a file that cannot be
// opened for update, is opened as usual (created, or emptied).
class OutputFile {
public:
    explicit OutputFile(std::string name);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // A file left without close() (a run stopped while writing it) holds
    // what was written, as an emptied file would.
    ~OutputFile();

    bool isOpen() const { return file_.is_open(); }
    std::ostream& stream() { return file_; }
    // Closes the file, cut to what was written; false when a write, the
    // close or the cut failed.
    bool close();

private:
    std::string name_;
    std::ofstream file_;
    bool inPlace_ = false;
};

}  // namespace zvk
