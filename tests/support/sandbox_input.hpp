// Keeps a generated score's output inside its own folder: no header line may name an absolute or parent directory.
#pragma once

#include <sstream>
#include <string>

namespace zvk::test {

inline constexpr int kHeaderLinesChecked = 40;  // the output directory line lies within the header

inline std::string keptInside(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        if (n++ < kHeaderLinesChecked) {
            const std::size_t first = line.find_first_not_of(" \t");
            if (line.find("..") != std::string::npos ||
                (first != std::string::npos && (line[first] == '/' || line[first] == '~')))
                line = "./";
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace zvk::test
