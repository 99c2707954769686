#pragma once

#include "app/SessionFacts.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace penwright::linux_platform {

// One global a Wayland compositor advertises on its registry.
struct CompositorGlobal {
    std::string interface;
    std::uint32_t version = 0;
};

// The globals of the compositor at `display` (a socket name under $XDG_RUNTIME_DIR or a path;
// empty: $WAYLAND_DISPLAY, else "wayland-0"), listed by one registry round trip on a connection
// of its own, closed again. Absent when no compositor answers within `timeout`, or when a
// socket was handed over in $WAYLAND_SOCKET (connecting would take it from its owner).
std::optional<std::vector<CompositorGlobal>>
listCompositorGlobals(const std::string& display, std::chrono::milliseconds timeout);

// The family the globals give away, when they do: Plasma's own protocols (checked first: KWin
// offers wlroots' layer shell too), wlroots' layer shell, then GNOME's gtk_shell1.
std::optional<CompositorFamily> familyFromGlobals(const std::vector<CompositorGlobal>& globals);

// Records what the globals say in `facts`: data-control, virtual keyboard and the family (an
// unrecognised compositor becomes `other` unless the environment named it).
void applyCompositorGlobals(SessionFacts& facts, const std::vector<CompositorGlobal>& globals);

} // namespace penwright::linux_platform
