#pragma once

#include "model/FieldType.hpp"
#include "model/Instant.hpp"
#include "model/Uuid.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace penwright {

// A field hint the user taught: it means a field kind, or a custom profile value.
struct LearnedMapping {
    Uuid id;
    std::string normalizedHint;
    FieldType fieldType = FieldType::unknown;
    std::optional<std::string> applicationBundleIdentifier;
    Instant createdAt;
    std::int64_t useCount = 0;
    std::optional<std::string> customValueKey;

    LearnedMapping() = default;
    // Stores `hint` normalized (see normalizeHint).
    LearnedMapping(Uuid id, std::string_view hint, FieldType fieldType,
                   std::optional<std::string> applicationBundleIdentifier, Instant createdAt,
                   std::int64_t useCount, std::optional<std::string> customValueKey);

    // White space collapsed, trimmed and lower-cased: the key hints are compared by.
    static std::string normalizeHint(std::string_view hint);

    // The custom value's label when there is one, else the field kind's label.
    std::string displayTypeName() const;

    friend bool operator==(const LearnedMapping&, const LearnedMapping&) = default;
};

} // namespace penwright
