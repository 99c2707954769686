#pragma once

#include "app/SystemSettingsOpening.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace penwright::linux_platform {

// What decides which settings program can show a page.
struct DesktopFacts {
    std::string currentDesktop;                             // $XDG_CURRENT_DESKTOP
    std::function<bool(std::string_view)> hasProgram;       // a program in $PATH
    std::function<bool(std::string_view)> hasDesktopFileId; // an installed desktop entry
};

// The command that shows `pane` on this desktop, or empty when it has no such page. GNOME
// Settings' accessibility panel is "accessibility" on newer GNOME, "universal-access" before;
// KDE's is System Settings' kcm_access. Screen recording and contacts have no settings page on
// X11 desktops.
std::vector<std::string> privacySettingsCommand(PrivacyPane pane, const DesktopFacts& facts);

// Opens the desktop's settings page for a permission as a detached process: a fixed argument
// list, never a shell.
class DesktopSettingsPages final : public SystemSettingsOpening {
public:
    void openPrivacySettings(PrivacyPane pane) override;

    // The facts of the running session.
    static DesktopFacts sessionFacts();
};

} // namespace penwright::linux_platform
