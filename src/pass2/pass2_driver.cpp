// The second pass. Only its entry exists in this build: it says so and stops.
#include "pass2/pass2_driver.hpp"

#include "common/console.hpp"
#include "common/stop.hpp"

namespace zvk {

void zvkb(bool /*isfinal*/, StretchTable& /*stretchsys*/, int& ncalls, bool /*isoptim*/) {
    ++ncalls;
    printl("The second pass is not built yet: no TeX file is written");
    stop1();
}

}  // namespace zvk
