/*
 * Produces the raw string values of the session enums and one human-readable summary line of the
 * desktop session. The raw values are short identifiers, while sessionLine uses display names for
 * compositors. Each switch routes the unknown case, and any value outside the enum, to a shared
 * fallback string.
 */
#include "app/SessionFacts.hpp"

namespace penwright {
namespace {

std::string_view compositorName(CompositorFamily family) {
    switch (family) {
    case CompositorFamily::wlroots:
        return "wlroots compositor";
    case CompositorFamily::kwin:
        return "KWin";
    case CompositorFamily::mutter:
        return "Mutter";
    case CompositorFamily::other:
        return "other compositor";
    case CompositorFamily::unknown:
        // Falls through to the shared fallback below, which also covers values outside the enum.
        break;
    }
    return "unknown compositor";
}

} // namespace

std::string_view rawValue(SessionKind kind) {
    switch (kind) {
    case SessionKind::x11:
        return "x11";
    case SessionKind::wayland:
        return "wayland";
    case SessionKind::unknown:
        break;
    }
    return "unknown";
}

std::string_view rawValue(CompositorFamily family) {
    switch (family) {
    case CompositorFamily::wlroots:
        return "wlroots";
    case CompositorFamily::kwin:
        return "kwin";
    case CompositorFamily::mutter:
        return "mutter";
    case CompositorFamily::other:
        return "other";
    case CompositorFamily::unknown:
        break;
    }
    return "unknown";
}

std::string sessionLine(const SessionFacts& facts) {
    // A middle dot with a space on each side joins the parts.
    constexpr std::string_view separator = " \u00B7 ";
    std::string line;
    switch (facts.kind) {
    case SessionKind::x11:
        line = "X11 session";
        break;
    case SessionKind::wayland:
        line = "Wayland session";
        line += separator;
        // The compositor, the desktop name and XWayland are reported only for Wayland sessions.
        line += compositorName(facts.compositor);
        if (!facts.desktopName.empty()) {
            line += " (" + facts.desktopName + ")";
        }
        line += separator;
        line += facts.xwayland ? "XWayland running" : "no XWayland";
        break;
    case SessionKind::unknown:
        line = "No graphical session found";
        break;
    }
    // Appended last for every kind. Example: an X11 session without the bus reads "X11 session ·
    // no accessibility bus".
    if (!facts.accessibilityBus) {
        line += separator;
        line += "no accessibility bus";
    }
    return line;
}

} // namespace penwright
