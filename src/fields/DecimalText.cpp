#include "fields/DecimalText.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace penwright {

std::string decimalText(double value) {
    const double magnitude = std::fabs(value);
    // Plain notation would spell out long runs of zeros beyond this range.
    const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e15);
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    return std::string(buffer.data(), result.ptr);
}

} // namespace penwright
