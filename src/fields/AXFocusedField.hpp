#pragma once

#include "fields/FocusedFieldSnapshot.hpp"
#include "model/FieldType.hpp"
#include "platform/Accessibility.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace penwright {

// The role of a password control. It is taken as a field, so that focus on it is focus on a
// field (not on nothing, which would send a fill to the last remembered control), but it is
// never classified, mapped or written.
inline constexpr std::string_view secureTextFieldRole = "AXSecureTextField";

// A live control of another application and everything read from it.
struct AXFocusedField {
    Element element;
    std::string role;     // "" when absent
    std::string metadata; // descriptive texts, normalised, de-duplicated, joined with " | "
    FieldType semanticType = FieldType::unknown;
    std::optional<std::string> currentValue;
    std::optional<Rect> frame; // on the screen; absent where the platform cannot tell
    bool isEditable = false;
    std::optional<std::string> applicationName;
    std::optional<std::string> applicationBundleIdentifier;
    ProcessId processIdentifier = 0;
    std::int64_t elementToken = 0; // the platform's token for `element`

    bool isSecure() const { return role == secureTextFieldRole; }

    // The comparable summary: no OCR, no custom type name.
    FocusedFieldSnapshot snapshot() const;
};

} // namespace penwright
