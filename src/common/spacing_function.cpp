// The elastic spacing function of both passes.
#include "common/spacing_function.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "common/console.hpp"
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
// asked for again and again. An entry is keyed on the exact bits of the
// interval and of both parameters of the spacing function, so a result is
// only reused for the very same arguments.
struct FeonMemoEntry {
    std::uint32_t tdur = 0;
    std::uint32_t flatexp = 0;
    std::uint32_t flatscal = 0;
    float value = 0.0f;
    bool used = false;
};

constexpr int kFeonMemoBits = 6;
std::array<FeonMemoEntry, std::size_t{1} << kFeonMemoBits> feonMemo;

}  // namespace

float f1eon(float tdur) {
    return static_cast<float>(std::sqrt(static_cast<double>(tdur / 2.0f)));
}

float feon(float tdur) {
    const auto t = std::bit_cast<std::uint32_t>(tdur);
    const auto e = std::bit_cast<std::uint32_t>(comeon.flatexp);
    const auto s = std::bit_cast<std::uint32_t>(comeon.flatscal);
    const std::uint32_t slot = ((t ^ (e * 0x9E3779B9u)) * 0x9E3779B9u) >> (32 - kFeonMemoBits);
    FeonMemoEntry& m = feonMemo[slot];
    if (m.used && m.tdur == t && m.flatexp == e && m.flatscal == s) return m.value;
    m = FeonMemoEntry{t, e, s, feonComputed(tdur), true};
    return m.value;
}

void fnoteWithoutTotal() {
    printl("Program error in fnote, send source to Dr. Yav");
    stop1();
}

}  // namespace zvk
