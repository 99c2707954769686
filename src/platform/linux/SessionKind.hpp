#pragma once

namespace penwright::linux_platform {

// The kind of graphical session the programs start in.
enum class SessionKind { x11, wayland };

// XDG_SESSION_TYPE says it; without it, a Wayland display (WAYLAND_DISPLAY) does. Null
// arguments stand for unset variables.
SessionKind sessionKind(const char* sessionType, const char* waylandDisplay);
SessionKind sessionKindFromEnvironment();

} // namespace penwright::linux_platform
