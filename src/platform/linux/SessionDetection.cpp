/*
 * Builds the session facts in layers: the environment first, then on Wayland the compositor's
 * registry globals, then a session bus probe. The parameterless overload supplies this process's
 * environment and bus, and on GNOME it also checks the custom shortcut.
 */
#include "platform/linux/SessionDetection.hpp"

#include "platform/linux/CompositorGlobals.hpp"
#include "platform/linux/GnomeCustomShortcut.hpp"
#include "platform/linux/SessionBusProbe.hpp"

#include <gio/gio.h>

namespace penwright::linux_platform {

SessionFacts detectSession(const EnvironmentMap& environment, GDBusConnection* sessionBus,
                           std::chrono::milliseconds timeout) {
    SessionFacts facts = sessionFromEnvironment(environment);
    const bool wayland = facts.kind == SessionKind::wayland;
    if (wayland) {
        const auto display = environment.find("WAYLAND_DISPLAY");
        // An unset WAYLAND_DISPLAY is passed as an empty string.
        const auto globals = listCompositorGlobals(
            display != environment.end() ? display->second : std::string(), timeout);
        // When the registry could not be listed, the environment's guesses stand.
        if (globals) {
            applyCompositorGlobals(facts, *globals);
        }
    }
    SessionBusOffers offers = probeSessionBus(sessionBus, wayland, timeout);
    if (offers.portalTimedOut) {
        // Only the portal versions are taken from the retry; the first probe's accessibility
        // answer is kept.
        const SessionBusOffers again = probeSessionBus(sessionBus, wayland, portalStartTimeout);
        offers.globalShortcutsPortal = again.globalShortcutsPortal;
        offers.remoteDesktopPortal = again.remoteDesktopPortal;
    }
    facts.globalShortcutsPortal = offers.globalShortcutsPortal;
    facts.remoteDesktopPortal = offers.remoteDesktopPortal;
    facts.accessibilityBus = offers.accessibilityBus;
    return facts;
}

SessionFacts detectSession() {
    // Connection errors are ignored: a null bus makes the probe offer nothing, and no unref is
    // needed.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    SessionFacts facts = detectSession(sessionEnvironment(), bus);
    // Only GNOME's settings daemon reads GNOME's custom shortcuts.
    if (facts.kind == SessionKind::wayland && facts.compositor == CompositorFamily::mutter) {
        facts.customShortcut = GnomeCustomShortcut(std::string()).isAdded();
    }
    if (bus != nullptr) {
        g_object_unref(bus);
    }
    return facts;
}

} // namespace penwright::linux_platform
