#pragma once

#include "app/LoginItemManaging.hpp"
#include "store/DataDirectory.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace penwright {

// Penwright's login item as an XDG autostart entry: the desktop session starts every
// application that has a ".desktop" file in the user's autostart folder at login.
class XdgAutostartLoginItem final : public LoginItemManaging {
public:
    static constexpr std::string_view entryFileName = "com.penwright.app.desktop";

    // `executablePath` is the program the session should start.
    XdgAutostartLoginItem(std::filesystem::path autostartDirectory, std::string executablePath);

    // `$XDG_CONFIG_HOME/autostart`, by default `~/.config/autostart`; absent when neither the
    // variable nor the home folder is known.
    static std::optional<std::filesystem::path>
    defaultAutostartDirectory(const EnvironmentLookup& environment);
    static std::optional<std::filesystem::path> defaultAutostartDirectory();

    // The entry's text, or why `executablePath` cannot be written into one.
    static Expected<std::string, std::string> desktopEntry(std::string_view executablePath);

    std::filesystem::path entryPath() const { return autostartDirectory_ / entryFileName; }

    // The entry exists and the user has not switched it off ("Hidden=true", or GNOME's
    // "X-GNOME-Autostart-enabled=false").
    bool isEnabled() override;
    // Writes the entry atomically, creating the folder when needed.
    Expected<Done, std::string> registerLoginItem() override;
    // Removes the entry; an entry that is already gone is fine.
    Expected<Done, std::string> unregisterLoginItem() override;

private:
    std::filesystem::path autostartDirectory_;
    std::string executablePath_;
};

} // namespace penwright
