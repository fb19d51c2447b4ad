// A coverage-guided fuzz target: one whole run of the program per input, in process, as if in a fresh process.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "driver/run_driver.hpp"
#include "support/sandbox_input.hpp"

namespace fs = std::filesystem;

namespace {

// Every input runs in one scratch folder of this process.
void enterScratchFolder() {
    static bool entered = false;
    if (entered) return;
    const fs::path dir = fs::temp_directory_path() / ("zvk-fuzz-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    entered = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enterScratchFolder();
    for (const char* name : {"song.tex", "song.mid", "song.zvl", "zvkaerr.dat"}) {
        std::error_code ec;
        fs::remove(name, ec);
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream("song.zvk", std::ios::binary) << zvk::test::keptInside(text);
    std::ostringstream console;
    std::istringstream input;
    zvk::resetAllRecords();
    zvk::io().console = &console;
    zvk::io().input = &input;
    // Some inputs run with line-break optimisation.
    const std::vector<std::string> args =
        size % 5 == 0 ? std::vector<std::string>{"-o", "song"} : std::vector<std::string>{"song"};
    zvk::runMain(args);
    zvk::io().console = nullptr;
    zvk::io().input = nullptr;
    return 0;
}
