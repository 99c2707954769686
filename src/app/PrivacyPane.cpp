/*
 * Exact, case-sensitive key matching; an empty or unrecognised key falls back to Accessibility.
 */
#include "app/PrivacyPane.hpp"

namespace penwright {

PrivacyPane privacyPaneForKey(std::string_view key) {
    if (key == "screen") {
        return PrivacyPane::screenRecording;
    }
    if (key == "contacts") {
        return PrivacyPane::contacts;
    }
    return PrivacyPane::accessibility;
}

} // namespace penwright
