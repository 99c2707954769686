/*
 * Chooses a settings command from DesktopFacts passed in, so the choice depends only on those
 * facts. sessionFacts fills them from $XDG_CURRENT_DESKTOP, $PATH and the installed desktop files,
 * and openPrivacySettings spawns the command it gets. Only the accessibility pane leads to a
 * command.
 */
#include "platform/linux/DesktopSettingsPages.hpp"

#include <cstdlib>
#include <gio/gdesktopappinfo.h>
#include <glib.h>
#include <strings.h>

namespace penwright::linux_platform {
namespace {

// $XDG_CURRENT_DESKTOP is a colon-separated list ("ubuntu:GNOME"), compared without case.
bool namesDesktop(std::string_view list, std::string_view desktop) {
    std::size_t start = 0;
    while (start <= list.size()) {
        // min turns npos into the list's end so that the last name is read: "ubuntu:GNOME" gives
        // "ubuntu", then "GNOME". An empty list gives one empty name.
        const std::size_t end = std::min(list.find(':', start), list.size());
        const std::string_view name = list.substr(start, end - start);
        // Sizes are compared first because strncasecmp looks at only `desktop.size()` characters;
        // otherwise "GNOME-Classic" would match "GNOME".
        if (name.size() == desktop.size() &&
            ::strncasecmp(name.data(), desktop.data(), desktop.size()) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

std::vector<std::string> privacySettingsCommand(PrivacyPane pane, const DesktopFacts& facts) {
    if (pane != PrivacyPane::accessibility) {
        return {};
    }
    // GNOME is checked before KDE, so a list naming both gets GNOME's page.
    if (namesDesktop(facts.currentDesktop, "GNOME") && facts.hasProgram("gnome-control-center")) {
        // Either desktop id means the panel goes by its newer name.
        const bool renamed =
            facts.hasDesktopFileId("gnome-accessibility-panel.desktop") ||
            facts.hasDesktopFileId("org.gnome.Settings-accessibility-panel.desktop");
        return {"gnome-control-center", renamed ? "accessibility" : "universal-access"};
    }
    if (namesDesktop(facts.currentDesktop, "KDE")) {
        // The first of the two program names found in $PATH is used.
        for (const char* program : {"systemsettings", "systemsettings5"}) {
            if (facts.hasProgram(program)) {
                return {program, "kcm_access"};
            }
        }
    }
    return {};
}

void DesktopSettingsPages::openPrivacySettings(PrivacyPane pane) {
    const std::vector<std::string> command = privacySettingsCommand(pane, sessionFacts());
    if (command.empty()) {
        return;
    }
    // The pointers refer to `command`'s strings, which live until this function returns, past the
    // spawn.
    std::vector<char*> argv;
    for (const std::string& argument : command) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // Detached: the settings program outlives us and is never waited for. A failure to start
    // is as good as a page the desktop cannot show.
    const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                G_SPAWN_STDERR_TO_DEV_NULL);
    // The result and error are discarded, so a failed start leaves nothing behind.
    g_spawn_async(nullptr, argv.data(), nullptr, flags, nullptr, nullptr, nullptr, nullptr);
}

DesktopFacts DesktopSettingsPages::sessionFacts() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return DesktopFacts{
        desktop != nullptr ? desktop : "",
        [](std::string_view program) {
            // The returned path is newly allocated and only tested, then freed.
            gchar* path = g_find_program_in_path(std::string(program).c_str());
            const bool found = path != nullptr;
            g_free(path);
            return found;
        },
        [](std::string_view id) {
            // The app info is created only to test whether the id exists, then released.
            GDesktopAppInfo* info = g_desktop_app_info_new(std::string(id).c_str());
            const bool found = info != nullptr;
            if (info != nullptr) {
                g_object_unref(info);
            }
            return found;
        },
    };
}

} // namespace penwright::linux_platform
