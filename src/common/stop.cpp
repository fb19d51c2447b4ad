// Ending the run early through RunStop.
#include "common/stop.hpp"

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

}  // namespace zvk
