#pragma once

#include "model/FieldType.hpp"
#include "model/Uuid.hpp"

#include <cstdint>
#include <string>

namespace penwright {

// One typed value found in copied text.
struct SemanticValue {
    Uuid id;
    FieldType type = FieldType::unknown;
    std::string value;
    std::int64_t confidence = 0;

    friend bool operator==(const SemanticValue&, const SemanticValue&) = default;
};

} // namespace penwright
