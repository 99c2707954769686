#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

typedef struct _GDBusConnection GDBusConnection;

namespace penwright::linux_platform {

// What the session bus offers Penwright beyond the application's own services.
struct SessionBusOffers {
    // Versions of org.freedesktop.portal.Desktop's interfaces; absent when not offered.
    std::optional<std::uint32_t> globalShortcutsPortal;
    std::optional<std::uint32_t> remoteDesktopPortal;
    // at-spi2-core's launcher (org.a11y.Bus) runs or can be started on demand.
    bool accessibilityBus = false;
    // The portal let a question go unanswered until the timeout.
    bool portalTimedOut = false;
};

// Asks `bus` once, every question at the same time, and gives up on the ones unanswered after
// `timeout`; nothing else of the thread's main loop runs meanwhile. The launcher is only looked
// up, never started; the portal is asked only with `askPortal` (an activatable portal starts,
// as for any of its clients, within the same timeout). A null bus offers nothing.
SessionBusOffers probeSessionBus(GDBusConnection* bus, bool askPortal,
                                 std::chrono::milliseconds timeout);

} // namespace penwright::linux_platform
