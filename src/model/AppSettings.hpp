#pragma once

#include "model/RetentionPolicy.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace penwright {

// User settings; the member initialisers are the defaults of a new vault and of missing keys.
struct AppSettings {
    RetentionPolicy retention = RetentionPolicy::unset;
    bool launchAtLogin = true;
    bool automaticUpdateCheck = true;
    bool automaticFocusedFieldFill = true;
    bool useOCRFallback = true;
    bool captureRichText = true;
    bool maskSensitiveValues = true;
    bool showFillConfirmation = true;
    bool showDockIcon = true;
    std::int64_t historyLimit = 500;
    bool isPaused = false;
    // The desktop portal's token for restoring the keyboard session the user allowed, where the
    // portal keeps such grants; absent elsewhere.
    std::optional<std::string> remoteDesktopRestoreToken;

    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

} // namespace penwright
