#pragma once

#include <compare>
#include <string_view>

namespace penwright {

// Compares version texts with runs of digits taken as numbers ("1.10" > "1.9", "007" == "7")
// and every other character as itself.
std::strong_ordering compareNumerically(std::string_view left, std::string_view right);

} // namespace penwright
