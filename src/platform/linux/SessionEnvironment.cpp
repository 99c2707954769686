/*
 * Derives the session kind and desktop family from environment variables. sessionEnvironment
 * copies only the names in variableNames into a map. sessionFromEnvironment reads nothing but such
 * a map, so any map can be fed to it. The desktop name is the first non-empty of three variables,
 * and its colon-separated entries are matched against desktopFamilies to find the compositor
 * family.
 */
#include "platform/linux/SessionEnvironment.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace penwright::linux_platform {
namespace {

constexpr std::array variableNames{
    "XDG_SESSION_TYPE",    "WAYLAND_DISPLAY", "DISPLAY",  "XDG_CURRENT_DESKTOP",
    "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "SWAYSOCK", "KDE_FULL_SESSION"};

// A missing variable and an empty one both read as an empty view. The view points into the map and
// is valid only as long as that entry is.
std::string_view variable(const EnvironmentMap& environment, std::string_view name) {
    const auto found = environment.find(name);
    return found != environment.end() ? std::string_view(found->second) : std::string_view();
}

std::string lowercase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

struct DesktopFamily {
    std::string_view token; // lower case, one entry of $XDG_CURRENT_DESKTOP
    CompositorFamily family;
};

// The names desktops give themselves in $XDG_CURRENT_DESKTOP (a colon-separated list:
// "ubuntu:GNOME"). Hyprland is absent on purpose: it left wlroots and has no sway config.
constexpr std::array desktopFamilies{
    DesktopFamily{"kde", CompositorFamily::kwin},
    DesktopFamily{"plasma", CompositorFamily::kwin},
    DesktopFamily{"plasmawayland", CompositorFamily::kwin},
    DesktopFamily{"gnome", CompositorFamily::mutter},
    DesktopFamily{"gnome-classic", CompositorFamily::mutter},
    DesktopFamily{"sway", CompositorFamily::wlroots},
    DesktopFamily{"river", CompositorFamily::wlroots},
    DesktopFamily{"wayfire", CompositorFamily::wlroots},
    DesktopFamily{"labwc", CompositorFamily::wlroots},
};

// Returns the first known entry, compared case-insensitively. For "ubuntu:GNOME", ubuntu matches
// nothing and gnome gives mutter. An empty entry, as in "a::b", matches nothing and is skipped.
std::optional<CompositorFamily> familyOfDesktop(std::string_view desktops) {
    while (!desktops.empty()) {
        const std::size_t colon = desktops.find(':');
        const std::string token = lowercase(desktops.substr(0, colon));
        for (const DesktopFamily& entry : desktopFamilies) {
            if (token == entry.token) {
                return entry.family;
            }
        }
        desktops =
            colon == std::string_view::npos ? std::string_view() : desktops.substr(colon + 1);
    }
    return std::nullopt;
}

CompositorFamily familyFromEnvironment(const EnvironmentMap& environment,
                                       std::string_view desktopName) {
    // A sway socket decides the family before the desktop name is looked at.
    if (!variable(environment, "SWAYSOCK").empty()) {
        return CompositorFamily::wlroots;
    }
    if (auto family = familyOfDesktop(desktopName)) {
        return *family;
    }
    // Consulted only when no desktop entry matched.
    if (variable(environment, "KDE_FULL_SESSION") == "true") {
        return CompositorFamily::kwin;
    }
    // A named but unknown desktop is "other"; no name at all is "unknown".
    return desktopName.empty() ? CompositorFamily::unknown : CompositorFamily::other;
}

} // namespace

EnvironmentMap sessionEnvironment() {
    EnvironmentMap environment;
    for (const char* name : variableNames) {
        if (const char* value = std::getenv(name)) {
            environment.emplace(name, value);
        }
    }
    return environment;
}

SessionFacts sessionFromEnvironment(const EnvironmentMap& environment) {
    const std::string_view type = variable(environment, "XDG_SESSION_TYPE");
    const bool waylandDisplay = !variable(environment, "WAYLAND_DISPLAY").empty();
    const bool xDisplay = !variable(environment, "DISPLAY").empty();

    SessionFacts facts;
    // A Wayland compositor nested in an X11 session sets WAYLAND_DISPLAY for its own clients
    // only: the session type wins over it.
    if ((waylandDisplay && type != "x11") || type == "wayland") {
        facts.kind = SessionKind::wayland;
    } else if (xDisplay) {
        facts.kind = SessionKind::x11;
    } else {
        facts.kind = SessionKind::unknown;
    }
    std::string_view desktop = variable(environment, "XDG_CURRENT_DESKTOP");
    // Each fallback is read only while the desktop is still empty, so the first non-empty variable
    // wins.
    for (std::string_view fallback : {"XDG_SESSION_DESKTOP", "DESKTOP_SESSION"}) {
        if (desktop.empty()) {
            desktop = variable(environment, fallback);
        }
    }
    facts.desktopName = std::string(desktop);
    // Compositor family and XWayland are decided only for Wayland; otherwise they keep their
    // SessionFacts defaults.
    if (facts.kind == SessionKind::wayland) {
        facts.compositor = familyFromEnvironment(environment, desktop);
        facts.xwayland = xDisplay;
    }
    return facts;
}

} // namespace penwright::linux_platform
