/*
 * Caches whether accessibility is on and its bus reachable, asking atspi_status only when no
 * answer is held or the held one is maxAge old. The constructor subscribes on the session bus to
 * the launcher's property changes and to owner changes of its bus name, and either signal clears
 * the answer through forgetAnswer. GDBus delivers those signals through the main context of the
 * subscribing thread, so the answer is cleared only while that loop runs.
 */
#include "platform/linux/AtspiTrust.hpp"

#include "platform/linux/AtspiStatus.hpp"

#include <gio/gio.h>

namespace penwright::linux_platform {
namespace {

void forgetAnswer(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                  GVariant*, gpointer trust) {
    // The user data is the AtspiTrust that subscribed; the destructor unsubscribes before the
    // object goes.
    static_cast<AtspiTrust*>(trust)->forget();
}

} // namespace

AtspiTrust::AtspiTrust() {
    // Without a session bus nothing is subscribed, and isTrusted asks the launcher on every call.
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus_ == nullptr) {
        return;
    }
    // Any sender matches; the first-argument filter keeps only PropertiesChanged signals whose
    // changed interface is "org.a11y.Status".
    switchSubscription_ = g_dbus_connection_signal_subscribe(
        bus_, nullptr, "org.freedesktop.DBus.Properties", "PropertiesChanged", "/org/a11y/bus",
        "org.a11y.Status", G_DBUS_SIGNAL_FLAGS_NONE, &forgetAnswer, this, nullptr);
    // The first argument of NameOwnerChanged is the name, so only the launcher's name starting,
    // stopping or changing owner matches.
    ownerSubscription_ = g_dbus_connection_signal_subscribe(
        bus_, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
        "/org/freedesktop/DBus", "org.a11y.Bus", G_DBUS_SIGNAL_FLAGS_NONE, &forgetAnswer, this,
        nullptr);
}

AtspiTrust::~AtspiTrust() {
    if (bus_ != nullptr) {
        g_dbus_connection_signal_unsubscribe(bus_, switchSubscription_);
        g_dbus_connection_signal_unsubscribe(bus_, ownerSubscription_);
        g_object_unref(bus_);
    }
}

bool AtspiTrust::isTrusted() {
    const auto now = std::chrono::steady_clock::now();
    if (known_ && now - checkedAt_ < maxAge) {
        return *known_;
    }
    // The && skips the second call when the bus is unreachable, and an absent switch value counts
    // as off.
    const bool trusted =
        atspi_status::busIsReachable() && atspi_status::isEnabled().value_or(false);
    // Without the session bus no announcement can arrive: ask every time.
    if (bus_ != nullptr) {
        known_ = trusted;
        checkedAt_ = now;
    }
    return trusted;
}

} // namespace penwright::linux_platform
