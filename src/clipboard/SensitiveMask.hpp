#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace penwright {

// How a single sensitive value is shown in pickers and inspectors: enough of it stays visible to
// tell values apart (an address's domain, a number's last digits). Pure and thread-safe.
class SensitiveMask {
public:
    SensitiveMask() = delete;

    // Characters left visible at the end of a value without "@".
    static constexpr std::size_t visibleTrailingCharacters = 4;

    // The value itself when `shouldMask` is false; otherwise "••••" and everything from the first
    // "@", or "••••••" and the last four characters (grapheme clusters).
    static std::string value(std::string_view value, bool shouldMask);
};

} // namespace penwright
