#pragma once

#include "fields/FocusedFieldSnapshot.hpp"
#include "fill/RankedCandidate.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace penwright {

// The parts of the user interface the application model drives directly.
class ShellPresenting {
public:
    virtual ~ShellPresenting() = default;
    // Whether Penwright shows in the task bar / dock, or only as a tray icon.
    virtual void setShowsDockIcon(bool shows) = 0;
};

// The floating Smart Paste picker.
class SmartPastePresenting {
public:
    virtual ~SmartPastePresenting() = default;
    // Shows the picker near the field; `onSelect` runs after the picker hid itself.
    virtual void show(std::vector<RankedCandidate> candidates,
                      std::optional<FocusedFieldSnapshot> focusedField, bool maskSensitive,
                      std::function<void(RankedCandidate)> onSelect) = 0;
};

} // namespace penwright
