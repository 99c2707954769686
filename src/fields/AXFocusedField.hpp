#pragma once

#include "fields/FocusedFieldSnapshot.hpp"
#include "model/FieldType.hpp"
#include "platform/Accessibility.hpp"

#include <optional>
#include <string>

namespace penwright {

// A live control of another application and everything read from it.
struct AXFocusedField {
    Element element;
    std::string role;     // "" when absent
    std::string metadata; // descriptive texts, normalised, de-duplicated, joined with " | "
    FieldType semanticType = FieldType::unknown;
    std::optional<std::string> currentValue;
    std::optional<Rect> frame;
    bool isEditable = false;
    std::optional<std::string> applicationName;
    std::optional<std::string> applicationBundleIdentifier;
    ProcessId processIdentifier = 0;
    std::int64_t elementToken = 0; // the platform's token for `element`

    // The comparable summary: no OCR, no custom type name.
    FocusedFieldSnapshot snapshot() const;
};

} // namespace penwright
