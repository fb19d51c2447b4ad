// Input lines and small text routines.
#include "common/text.hpp"

#include <algorithm>

#include "common/console.hpp"
#include "common/stop.hpp"

namespace zvk {

void Line::assign(std::string_view text) {
    // The text is copied over the first columns and the columns the last
    // text wrote past it are blanked.
    const std::size_t n = std::min<std::size_t>(text.size(), kLineColumns);
    std::copy_n(text.data(), n, cols_.begin());
    if (used_ > n) std::fill(cols_.data() + n, cols_.data() + used_, ' ');
    used_ = n;
}

std::string Line::cols(int a, int b) const {
    if (a < 1) a = 1;
    if (b > kLineColumns) b = kLineColumns;
    if (b < a) return {};
    return std::string(cols_.data() + (a - 1), static_cast<std::size_t>(b - a + 1));
}

int lastNonBlank(std::string_view text, int limit) {
    for (int i = limit; i >= 1; --i) {
        if (text[static_cast<std::size_t>(i - 1)] != ' ') return i;
    }
    return 0;
}

void upcaseqImproper(char lower) {
    consoleLine(std::string("Warning, upcaseq was called with improper argument: ") + lower);
    stopAfterFailure();
}

std::string padTo(std::string_view text, int n) {
    std::string out(text.substr(0, static_cast<std::size_t>(n)));
    out.resize(static_cast<std::size_t>(n), ' ');
    return out;
}

std::string padAtLeast(std::string_view text, int n) {
    std::string out(text);
    if (static_cast<int>(out.size()) < n) out.resize(static_cast<std::size_t>(n), ' ');
    return out;
}

}  // namespace zvk
