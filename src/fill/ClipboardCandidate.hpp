#pragma once

#include "model/FieldType.hpp"
#include "model/Instant.hpp"
#include "model/Uuid.hpp"

#include <string>

namespace penwright {

// A single typed value taken from a copy, as the pasteboard monitor reports it.
struct ClipboardCandidate {
    Uuid id;
    std::string value;
    FieldType fieldType = FieldType::unknown;
    Instant createdAt;

    friend bool operator==(const ClipboardCandidate&, const ClipboardCandidate&) = default;
};

} // namespace penwright
