// The integer part of a real's common logarithm, as the bar-count comment sizes its number's field.
#include "pass2/decimal_exponent.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "common/format.hpp"

namespace zvk {

int decimalExponentComputed(float x) {
    return std::max(0, truncInt(static_cast<float>(std::log10(static_cast<double>(x)))));
}

namespace {

constexpr int kSteps = 9;

// steps[d] (1 <= d <= 9) is the least real at which the exponent is d. The
// exponent never falls as x grows, and it steps up within a few reals of a
// power of ten: only those need working out.
std::array<float, kSteps + 1> exponentSteps() {
    std::array<float, kSteps + 1> steps{};
    const float up = std::numeric_limits<float>::infinity();
    double power = 1.0;
    for (int d = 1; d <= kSteps; ++d) {
        power *= 10.0;
        float t = static_cast<float>(power);
        while (decimalExponentComputed(t) < d) t = std::nextafter(t, up);
        while (decimalExponentComputed(std::nextafter(t, 0.0f)) >= d) t = std::nextafter(t, 0.0f);
        steps[static_cast<std::size_t>(d)] = t;
    }
    return steps;
}

}  // namespace

int decimalExponent(float x) {
    static const std::array<float, kSteps + 1> steps = exponentSteps();
    if (!(x > 0.0f) || x >= steps[kSteps]) return decimalExponentComputed(x);
    int d = 0;
    while (x >= steps[static_cast<std::size_t>(d + 1)]) ++d;
    return d;
}

}  // namespace zvk
