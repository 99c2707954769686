#pragma once

#include "model/FieldType.hpp"
#include "platform/Geometry.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace penwright {

// What the application publishes about the focused control; never holds its value.
struct FocusedFieldSnapshot {
    FieldType semanticType = FieldType::unknown;
    std::string role;
    std::string metadata;
    bool hasValue = false;
    std::optional<std::string> applicationName;
    std::optional<std::string> applicationBundleIdentifier;
    std::optional<Rect> frame;
    bool usedOCR = false;
    std::optional<std::string> customTypeName;
    std::int64_t elementToken = 0;

    // A learned custom value, or a kind that may be filled automatically.
    bool isAutofillable() const {
        return customTypeName.has_value() || !isBlockedFromAutomaticFill(semanticType);
    }
    std::string displayTypeName() const {
        return customTypeName ? *customTypeName : std::string(displayName(semanticType));
    }

    friend bool operator==(const FocusedFieldSnapshot&, const FocusedFieldSnapshot&) = default;
};

} // namespace penwright
