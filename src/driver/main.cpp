// Program entry: hands the arguments to the run driver.
#include <string>
#include <vector>

#include "driver/run_driver.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return zvk::runMain(args);
}
