#pragma once

#include "app/SessionFacts.hpp"

namespace penwright::test_support {

// sway as probed headless: data-control, the virtual keyboard, XWayland, no portals.
inline SessionFacts swaySession() {
    return {.kind = SessionKind::wayland,
            .compositor = CompositorFamily::wlroots,
            .desktopName = "sway",
            .xwayland = true,
            .dataControl = true,
            .virtualKeyboard = true};
}

// GNOME (Mutter 43) as probed headless: XWayland and the RemoteDesktop portal, no
// GlobalShortcuts, no data-control, no virtual keyboard.
inline SessionFacts gnomeSession() {
    return {.kind = SessionKind::wayland,
            .compositor = CompositorFamily::mutter,
            .desktopName = "GNOME",
            .xwayland = true,
            .remoteDesktopPortal = 1};
}

} // namespace penwright::test_support
