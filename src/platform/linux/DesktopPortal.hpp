#pragma once

namespace penwright::linux_platform {

// The desktop portal (xdg-desktop-portal) on the session bus: its name and the one object
// every interface of it is on.
inline constexpr const char* portalName = "org.freedesktop.portal.Desktop";
inline constexpr const char* portalPath = "/org/freedesktop/portal/desktop";

} // namespace penwright::linux_platform
