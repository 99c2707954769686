/*
 * Reads and writes the session's accessibility switch, and checks for a bus address, through
 * blocking D-Bus calls to the accessibility bus launcher. Each call gets the session bus, makes
 * one call with a one-second timeout and releases the connection. Any failure comes back as a null
 * reply, which each public function turns into absent or false.
 */
#include "platform/linux/AtspiStatus.hpp"

#include <gio/gio.h>

namespace penwright::linux_platform::atspi_status {
namespace {

constexpr const char* launcherName = "org.a11y.Bus";
constexpr const char* launcherPath = "/org/a11y/bus";
// Each call can block the calling thread for up to this long when the launcher does not answer.
constexpr int callTimeoutMilliseconds = 1000;

// The reply of one call to the launcher, null on any failure.
GVariant* call(const char* interface, const char* method, GVariant* parameters,
               const GVariantType* replyType) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        g_clear_error(&error);
        // g_variant_new returns a floating reference that the D-Bus call would otherwise consume;
        // sinking and then releasing it here keeps it from leaking when the call is never made.
        if (parameters != nullptr) {
            g_variant_unref(g_variant_ref_sink(parameters));
        }
        return nullptr;
    }
    GVariant* reply = g_dbus_connection_call_sync(
        bus, launcherName, launcherPath, interface, method, parameters, replyType,
        G_DBUS_CALL_FLAGS_NONE, callTimeoutMilliseconds, nullptr, &error);
    g_clear_error(&error);
    g_object_unref(bus);
    return reply;
}

} // namespace

std::optional<bool> isEnabled() {
    GVariant* reply =
        call("org.freedesktop.DBus.Properties", "Get",
             g_variant_new("(ss)", "org.a11y.Status", "IsEnabled"), G_VARIANT_TYPE("(v)"));
    if (reply == nullptr) {
        return std::nullopt;
    }
    GVariant* boxed = nullptr;
    // The "(v)" format hands out the boxed value with its own reference, released below together
    // with the reply.
    g_variant_get(reply, "(v)", &boxed);
    std::optional<bool> result;
    // A value of any other type leaves the result absent, just as an unreachable launcher does.
    if (g_variant_is_of_type(boxed, G_VARIANT_TYPE_BOOLEAN)) {
        result = g_variant_get_boolean(boxed) != FALSE;
    }
    g_variant_unref(boxed);
    g_variant_unref(reply);
    return result;
}

bool setEnabled(bool enabled) {
    GVariant* reply =
        call("org.freedesktop.DBus.Properties", "Set",
             g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled", g_variant_new_boolean(enabled)),
             nullptr);
    if (reply == nullptr) {
        return false;
    }
    g_variant_unref(reply);
    return true;
}

bool busIsReachable() {
    GVariant* reply = call("org.a11y.Bus", "GetAddress", nullptr, G_VARIANT_TYPE("(s)"));
    if (reply == nullptr) {
        return false;
    }
    const gchar* address = nullptr;
    // "&s" borrows the string from the reply, so it is tested before the reply is released.
    g_variant_get(reply, "(&s)", &address);
    // A launcher that answers with an empty address counts as unreachable.
    const bool reachable = address != nullptr && address[0] != '\0';
    g_variant_unref(reply);
    return reachable;
}

} // namespace penwright::linux_platform::atspi_status
