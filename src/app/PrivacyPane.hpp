#pragma once

#include <string_view>

namespace penwright {

// The desktop settings page where the user grants one of Penwright's permissions.
enum class PrivacyPane { accessibility, screenRecording, contacts };

// The page for a settings key used by the interface: "screen" and "contacts" name their own
// pages; any other key means Accessibility.
PrivacyPane privacyPaneForKey(std::string_view key);

} // namespace penwright
