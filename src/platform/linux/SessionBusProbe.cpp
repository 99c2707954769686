/*
 * Asks the session bus up to four questions at once and folds the answers into one
 * SessionBusOffers. probeSessionBus makes a fresh main context the thread default, so the
 * asynchronous replies are dispatched there. It starts each call through ask with an Asked record
 * from its own stack array. It then iterates the context until the shared outstanding count
 * reaches zero. answered runs once per call, whether it succeeded or failed, passes successes to
 * record and decrements the count, which is what ends the loop.
 */
#include "platform/linux/SessionBusProbe.hpp"

#include "platform/linux/DesktopPortal.hpp"
#include "platform/linux/PortalRequests.hpp"

#include <array>
#include <cstring>
#include <gio/gio.h>

namespace penwright::linux_platform {
namespace {

constexpr const char* launcherName = "org.a11y.Bus";

// Two portal version queries, plus two ways of finding the accessibility launcher: its name is
// already owned, or it is listed as activatable.
enum class Question { globalShortcuts, remoteDesktop, launcherRunning, launcherActivatable };

// One question in flight; lives on the probe's stack until its answer came.
struct Asked {
    Question question;
    SessionBusOffers* offers;
    int* outstanding;
};

bool namesContainLauncher(GVariant* reply) {
    // Child 0 of the (as) reply is the name array, a new reference released below. The &s format
    // borrows each string from it, so nothing per name is freed.
    GVariant* names = g_variant_get_child_value(reply, 0);
    bool found = false;
    GVariantIter iter;
    g_variant_iter_init(&iter, names);
    const gchar* name = nullptr;
    while (!found && g_variant_iter_next(&iter, "&s", &name)) {
        found = std::strcmp(name, launcherName) == 0;
    }
    g_variant_unref(names);
    return found;
}

void record(Asked& asked, GVariant* reply) {
    SessionBusOffers& offers = *asked.offers;
    switch (asked.question) {
    case Question::globalShortcuts:
        offers.globalShortcutsPortal = portalVersionIn(reply);
        break;
    case Question::remoteDesktop:
        offers.remoteDesktopPortal = portalVersionIn(reply);
        break;
    case Question::launcherRunning: {
        gboolean owned = FALSE;
        g_variant_get(reply, "(b)", &owned);
        // Either launcher answer may set accessibilityBus and neither clears it, so the order of
        // the replies does not matter.
        offers.accessibilityBus = offers.accessibilityBus || owned != FALSE;
        break;
    }
    case Question::launcherActivatable:
        offers.accessibilityBus = offers.accessibilityBus || namesContainLauncher(reply);
        break;
    }
}

void answered(GObject* source, GAsyncResult* result, gpointer data) {
    auto& asked = *static_cast<Asked*>(data);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply != nullptr) {
        record(asked, reply);
        g_variant_unref(reply);
    } else {
        // Errors other than a portal timeout are dropped, leaving the offer at its default.
        const bool portal = asked.question == Question::globalShortcuts ||
                            asked.question == Question::remoteDesktop;
        if (portal && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
            asked.offers->portalTimedOut = true;
        }
        g_clear_error(&error);
    }
    // Decremented on both paths, so every started call counts down exactly once.
    --*asked.outstanding;
}

void ask(GDBusConnection* bus, Asked& asked, int timeout) {
    switch (asked.question) {
    case Question::globalShortcuts:
    case Question::remoteDesktop: {
        const char* interface = asked.question == Question::globalShortcuts
                                    ? "org.freedesktop.portal.GlobalShortcuts"
                                    : "org.freedesktop.portal.RemoteDesktop";
        // Reads the interface's "version" property; portalVersionIn takes it from the (v) reply.
        g_dbus_connection_call(bus, portalName, portalPath, "org.freedesktop.DBus.Properties",
                               "Get", g_variant_new("(ss)", interface, "version"),
                               G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, timeout, nullptr,
                               answered, &asked);
        break;
    }
    case Question::launcherRunning:
        g_dbus_connection_call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "NameHasOwner",
                               g_variant_new("(s)", launcherName), G_VARIANT_TYPE("(b)"),
                               G_DBUS_CALL_FLAGS_NONE, timeout, nullptr, answered, &asked);
        break;
    case Question::launcherActivatable:
        g_dbus_connection_call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "ListActivatableNames", nullptr,
                               G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, timeout, nullptr,
                               answered, &asked);
        break;
    }
}

} // namespace

SessionBusOffers probeSessionBus(GDBusConnection* bus, bool askPortal,
                                 std::chrono::milliseconds timeout) {
    SessionBusOffers offers;
    if (bus == nullptr) {
        return offers;
    }
    // The answers come to a context of our own: the application's loop does not run inside
    // the probe, and each call's own timeout bounds the wait.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    int outstanding = 0;
    std::array<Asked, 4> questions{
        Asked{Question::globalShortcuts, &offers, &outstanding},
        Asked{Question::remoteDesktop, &offers, &outstanding},
        Asked{Question::launcherRunning, &offers, &outstanding},
        Asked{Question::launcherActivatable, &offers, &outstanding},
    };
    const int milliseconds = static_cast<int>(timeout.count());
    for (Asked& asked : questions) {
        const bool portal = asked.question == Question::globalShortcuts ||
                            asked.question == Question::remoteDesktop;
        // Skipped questions are not counted, so the loop waits only for calls actually made.
        if (portal && !askPortal) {
            continue;
        }
        ++outstanding;
        ask(bus, asked, milliseconds);
    }
    while (outstanding > 0) {
        // Blocks until something is dispatched on this context, where this probe's replies arrive
        // instead of in the application's loop.
        g_main_context_iteration(context, TRUE);
    }
    // Popped before the unref, restoring the thread's previous default context.
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return offers;
}

} // namespace penwright::linux_platform
