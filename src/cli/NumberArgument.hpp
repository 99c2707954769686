#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace penwright::cli {

// A finite decimal number, the whole text and nothing else.
inline std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace penwright::cli
