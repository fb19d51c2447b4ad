// Program entry: hands the arguments to the run driver.
#include <iostream>
#include <string>
#include <vector>

#include "driver/run_driver.hpp"

int main(int argc, char** argv) {
    // Nothing else writes to the C streams, so the console stream keeps a
    // buffer of its own instead of handing every write to stdio.
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    return zvk::runMain(args);
}
