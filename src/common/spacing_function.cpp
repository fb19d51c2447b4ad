// The elastic spacing function of both passes.
#include "common/spacing_function.hpp"

#include <cmath>

#include "common/console.hpp"
#include "common/exact_memo.hpp"
#include "common/records/pass1_layout.hpp"
#include "common/stop.hpp"

namespace zvk {

namespace {

float feonComputed(float tdur) {
    const float root = static_cast<float>(std::sqrt(static_cast<double>(tdur / 2.0f)));
    const float flat = static_cast<float>(
        std::pow(static_cast<double>(root), static_cast<double>(1.0f - comeon.flatexp)));
    return flat * comeon.flatscal;
}

// The spaces already worked out: a system has only a few distinct intervals,
// asked for again and again. An entry is keyed on the interval and on both
// parameters of the spacing function, so a result is only reused for the
// very same arguments.
ExactMemo<float, 3, 64> feonMemo;

}  // namespace

float f1eon(float tdur) {
    return static_cast<float>(std::sqrt(static_cast<double>(tdur / 2.0f)));
}

float feon(float tdur) {
    return feonMemo.get({keyBits(tdur), keyBits(comeon.flatexp), keyBits(comeon.flatscal)},
                        [tdur] { return feonComputed(tdur); });
}

void fnoteWithoutTotal() {
    printl("Program error in fnote, send source to Dr. Yav");
    stop1();
}

}  // namespace zvk
