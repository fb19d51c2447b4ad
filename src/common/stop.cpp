// Ending the run early through RunStop.
#include "common/stop.hpp"

#include <string>

#include "common/console.hpp"

namespace zvk {

void stop1() {
    io().flush();
    throw RunStop{1};
}

void stopAfterFailure() {
    io().flush();
    throw RunStop{1};
}

void notBuiltYet(const char* what) {
    consoleWrite("\n");
    logWrite("\n");
    printl(std::string(what) + " are not built yet: no TeX file is written");
    stop1();
}

}  // namespace zvk
