#pragma once

#include "model/FieldType.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace penwright::clipboard {

struct ScannedValue {
    FieldType type = FieldType::unknown;
    std::string text;

    friend bool operator==(const ScannedValue&, const ScannedValue&) = default;
};

// Finds e-mail addresses, order numbers, serial numbers and web addresses wherever they stand:
// every non-overlapping match of each pattern, case-insensitive, trimmed, in text order, the scans
// one after the other in that order. A pattern that does not compile finds nothing.
std::vector<ScannedValue> scanValues(std::string_view text);

} // namespace penwright::clipboard
