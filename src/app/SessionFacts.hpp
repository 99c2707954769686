#pragma once

#include "model/EnumCases.hpp"
#include "platform/Pasteboard.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace penwright {

// The kind of graphical session Penwright runs in.
enum class SessionKind { x11, wayland, unknown };

// Which compositor runs a Wayland session, as far as its protocols and environment tell.
// `other` is a Wayland compositor we recognise as none of the three.
enum class CompositorFamily { unknown, wlroots, kwin, mutter, other };

// What the desktop offers Penwright, found once at start. Defaults describe an X11 session
// with accessibility, where every backend works.
struct SessionFacts {
    SessionKind kind = SessionKind::x11;
    CompositorFamily compositor = CompositorFamily::unknown;
    std::string desktopName;      // $XDG_CURRENT_DESKTOP as given ("sway", "KDE", "ubuntu:GNOME")
    bool xwayland = false;        // an X display beside the Wayland one
    bool dataControl = false;     // zwlr_data_control_manager_v1: background clipboard
    bool virtualKeyboard = false; // zwp_virtual_keyboard_manager_v1: keystrokes
    // Versions of the desktop portal's interfaces; absent when the portal does not offer them.
    std::optional<std::uint32_t> globalShortcutsPortal;
    std::optional<std::uint32_t> remoteDesktopPortal;
    bool accessibilityBus = true; // at-spi2-core's launcher answers on the session bus
    // A custom shortcut in the desktop's keyboard settings runs `penwright-cli app smart-paste`
    // (looked for in GNOME's settings).
    bool customShortcut = false;
    // Whether the user let the RemoteDesktop portal's keyboard type for us, where Penwright
    // types through it (a Wayland compositor without a virtual keyboard): it changes while
    // Penwright runs, and stays notRequested where no keyboard of the portal's is used.
    KeyboardAccess portalKeyboard = KeyboardAccess::notRequested;

    bool operator==(const SessionFacts&) const = default;
};

// "x11", "wayland", "unknown".
std::string_view rawValue(SessionKind kind);
// "unknown", "wlroots", "kwin", "mutter", "other".
std::string_view rawValue(CompositorFamily family);

// One line for people: "Wayland session · wlroots compositor (sway) · XWayland running".
std::string sessionLine(const SessionFacts& facts);

template <>
struct EnumCases<SessionKind> {
    static constexpr std::string_view typeName = "SessionKind";
    static constexpr std::array all{SessionKind::x11, SessionKind::wayland, SessionKind::unknown};
};

template <>
struct EnumCases<CompositorFamily> {
    static constexpr std::string_view typeName = "CompositorFamily";
    static constexpr std::array all{CompositorFamily::unknown, CompositorFamily::wlroots,
                                    CompositorFamily::kwin, CompositorFamily::mutter,
                                    CompositorFamily::other};
};

} // namespace penwright
