#pragma once

#include "platform/Accessibility.hpp"

#include <optional>

typedef struct _AtspiAccessible AtspiAccessible;

namespace penwright::linux_platform {

// The focused object a depth-first walk of `window` in child order would find first: the window
// itself when focused, else the first focused object below it whose every ancestor below the
// window is SHOWING and does not manage its descendants, and which lies, at every level, among
// the first `maxChildren` children of its parent. The application's Collection interface finds
// the focused objects in one request; only their ancestors are read. Absent when the application
// offers no such interface or the request fails (the caller walks then); a null element when no
// focused object is reachable.
std::optional<Element> searchFocused(AtspiAccessible* window, int maxChildren);

} // namespace penwright::linux_platform
