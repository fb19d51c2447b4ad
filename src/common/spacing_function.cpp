// The elastic spacing function of both passes.
#include "common/spacing_function.hpp"

#include <cmath>

#include "common/console.hpp"
#include "common/records/pass1_layout.hpp"
#include "common/stop.hpp"

namespace zvk {

float f1eon(float tdur) {
    return static_cast<float>(std::sqrt(static_cast<double>(tdur / 2.0f)));
}

float feonComputed(float tdur, float flatexp, float flatscal) {
    const float root = f1eon(tdur);
    // For tdur 32 the root is 4; flatexp 0.5 flattens it to 2, and flatexp 1 makes all positive
    // intervals equal.
    const float flat = static_cast<float>(
        std::pow(static_cast<double>(root), static_cast<double>(1.0f - flatexp)));
    return flat * flatscal;
}

void fnoteWithoutTotal() {
    // Control must not return from here: fnoteInXtuplet would go on with ilast 0 as a note index.
    printl("Program error in fnote, send source to Dr. Yav");
    stop1();
}

}  // namespace zvk
