/*
 * Chooses between X11 and Wayland from two environment values; unlike sessionFromEnvironment, it
 * never answers "unknown".
 */
#include "platform/linux/SessionKind.hpp"

#include <cstdlib>
#include <string_view>

namespace penwright::linux_platform {

SessionKind sessionKind(const char* sessionType, const char* waylandDisplay) {
    const std::string_view type = sessionType != nullptr ? sessionType : "";
    const bool waylandDisplayed = waylandDisplay != nullptr && waylandDisplay[0] != '\0';
    // With neither variable set the answer is x11. An empty WAYLAND_DISPLAY counts as unset.
    return type == "wayland" || (waylandDisplayed && type != "x11") ? SessionKind::wayland
                                                                    : SessionKind::x11;
}

SessionKind sessionKindFromEnvironment() {
    return sessionKind(std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"));
}

} // namespace penwright::linux_platform
