#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace penwright::linux_platform {

// One application's desktop entry (a ".desktop" file of Type=Application).
struct DesktopEntry {
    std::string id;             // the desktop-file id without ".desktop" ("org.gnome.Calculator")
    std::string name;           // Name, in the user's language when the file has it
    std::string startupWMClass; // StartupWMClass
    std::string executable;     // file name of Exec's program ("gnome-calculator")
    std::string tryExecutable;  // file name of TryExec's program
};

// The installed desktop entries, read once: the "applications" folders of $XDG_DATA_HOME
// (default ~/.local/share) and of every folder in $XDG_DATA_DIRS (default
// /usr/local/share:/usr/share), sub-folders included. An id found in an earlier folder hides
// the same id in later ones; a hidden entry (Hidden=true) hides and is never matched.
class DesktopEntries {
public:
    // `language` is a POSIX locale name ("de_DE.UTF-8"); "" reads the plain Name.
    DesktopEntries(const std::vector<std::filesystem::path>& applicationFolders,
                   std::string_view language);
    // The folders and language the environment names.
    static DesktopEntries fromEnvironment();

    // The entry of a running application, compared without regard to case, first rule that
    // matches wins: StartupWMClass is the window class or instance; else the id, or its last
    // dot-separated part, is the class or instance; else Exec's or TryExec's program is the
    // process's executable. Empty arguments match nothing.
    const DesktopEntry* match(std::string_view wmInstance, std::string_view wmClass,
                              std::string_view executable) const;

    const std::vector<DesktopEntry>& entries() const { return entries_; }

    // One file's entry; absent unless it is a visible application entry.
    static std::optional<DesktopEntry> parse(std::string_view text, std::string id,
                                             std::string_view language);

private:
    std::vector<DesktopEntry> entries_;
};

} // namespace penwright::linux_platform
