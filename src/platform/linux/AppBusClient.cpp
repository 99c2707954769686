/*
 * Drives the running Penwright synchronously over the session bus. connect() obtains the session
 * connection. Each call first asks the bus daemon who owns the service name and under which Unix
 * user that owner runs, then sends to that unique name with auto-start disabled. GLib errors
 * become AppBusError through callError, and status() unpacks the Status property from
 * Properties.Get.
 */
#include "platform/linux/AppBusClient.hpp"

#include "platform/linux/AppBusNames.hpp"

#include <string>
#include <unistd.h>

namespace penwright::linux_platform {
namespace {

// Long enough for a busy desktop, short enough that a hung Penwright does not hang scripts.
constexpr int callTimeoutMs = 10'000;

// Deleters that let unique_ptr free GLib errors and replies on every return path.
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct VariantUnref {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// Both "unknown service" and "name has no owner" mean no Penwright is running; any other bus error
// is reported as callFailed, with GLib's message kept.
AppBusError callError(const GError* error) {
    // NO_AUTO_START makes the bus answer ServiceUnknown for a name nobody owns.
    if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER)) {
        return {AppBusFailure::notRunning, error->message};
    }
    return {AppBusFailure::callFailed, error->message};
}

} // namespace

// Takes two bus calls: GetNameOwner, whose NameHasNoOwner error becomes notRunning, then
// GetConnectionUnixUser for that unique name.
Expected<std::string, AppBusError> AppBusClient::ourPenwright() {
    GError* raw = nullptr;
    VariantPtr owner(g_dbus_connection_call_sync(
        connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetNameOwner", g_variant_new("(s)", appbus::serviceName), G_VARIANT_TYPE("(s)"),
        G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, nullptr, &raw));
    ErrorPtr error(raw);
    if (!owner) {
        return unexpected(callError(error.get()));
    }
    const gchar* unique = nullptr;
    // "&s" borrows the string inside the reply; it is copied here because it is both returned and
    // sent in the second call.
    g_variant_get(owner.get(), "(&s)", &unique);
    std::string uniqueName(unique);
    VariantPtr user(g_dbus_connection_call_sync(
        connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetConnectionUnixUser", g_variant_new("(s)", uniqueName.c_str()), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, nullptr, &raw));
    // raw was left untouched by the first, successful call, so it now holds only the second call's
    // error, if any.
    error.reset(raw);
    if (!user) {
        return unexpected(callError(error.get()));
    }
    guint32 uid = 0;
    g_variant_get(user.get(), "(u)", &uid);
    // The owner must run as the caller's real user id; otherwise nothing at all is sent to it.
    if (uid != ::getuid()) {
        return unexpected(AppBusError{AppBusFailure::notOurs, notOursText});
    }
    return uniqueName;
}

Expected<AppBusClient, AppBusError> AppBusClient::connect() {
    GError* raw = nullptr;
    // The returned connection reference is owned by the client from here, and unreffed by
    // connection_'s deleter.
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
    const ErrorPtr error(raw);
    if (connection == nullptr) {
        return unexpected(AppBusError{AppBusFailure::noSessionBus,
                                      error ? error->message : "no session bus address"});
    }
    return AppBusClient(connection);
}

Expected<Done, AppBusError> AppBusClient::callMethod(const char* interface, std::string_view method,
                                                     GVariant* parameters,
                                                     const GVariantType* replyType,
                                                     GVariant** reply) {
    // The call goes to the owner that was checked, not to whoever holds the name by then.
    const auto destination = ourPenwright();
    if (!destination) {
        return unexpected(destination.error());
    }
    const std::string name(method);
    GError* raw = nullptr;
    // NO_AUTO_START keeps the bus from launching Penwright, so a stopped app yields notRunning
    // rather than a start.
    VariantPtr result(g_dbus_connection_call_sync(
        connection_.get(), destination->c_str(), appbus::objectPath, interface, name.c_str(),
        parameters, replyType, G_DBUS_CALL_FLAGS_NO_AUTO_START, callTimeoutMs, nullptr, &raw));
    const ErrorPtr error(raw);
    if (!result) {
        return unexpected(callError(error.get()));
    }
    // Ownership of the reply passes to the caller, who must unref it; without a reply pointer it
    // is freed here.
    if (reply != nullptr) {
        *reply = result.release();
    }
    return Done{};
}

Expected<Done, AppBusError> AppBusClient::call(std::string_view method) {
    // G_VARIANT_TYPE_UNIT makes GLib reject any reply that is not the empty tuple.
    return callMethod(appbus::interfaceName, method, nullptr, G_VARIANT_TYPE_UNIT, nullptr);
}

Expected<Done, AppBusError> AppBusClient::setPaused(bool paused) {
    return callMethod(appbus::interfaceName, "SetPaused", g_variant_new("(b)", paused),
                      G_VARIANT_TYPE_UNIT, nullptr);
}

Expected<AppStatus, AppBusError> AppBusClient::status() {
    GVariant* raw = nullptr;
    auto called = callMethod("org.freedesktop.DBus.Properties", "Get",
                             g_variant_new("(ss)", appbus::interfaceName, appbus::statusProperty),
                             G_VARIANT_TYPE("(v)"), &raw);
    if (!called) {
        return unexpected(called.error());
    }
    const VariantPtr reply(raw);
    // The reply is "(v)": child 0 is the boxed variant, and unboxing it should give the a{sv}
    // status map.
    VariantPtr boxed(g_variant_get_child_value(reply.get(), 0));
    VariantPtr map(g_variant_get_variant(boxed.get()));
    if (!g_variant_is_of_type(map.get(), G_VARIANT_TYPE_VARDICT)) {
        return unexpected(
            AppBusError{AppBusFailure::callFailed, "Penwright's status is not a dictionary"});
    }
    AppStatus status;
    gboolean paused = FALSE;
    gboolean onboarded = FALSE;
    gchar* profile = nullptr;
    gchar* outcome = nullptr;
    // The && chain stops at the first missing or mistyped key; any strings looked up before it are
    // still freed below.
    const bool complete =
        g_variant_lookup(map.get(), appbus::pausedKey, "b", &paused) &&
        g_variant_lookup(map.get(), appbus::activeProfileKey, "s", &profile) &&
        g_variant_lookup(map.get(), appbus::lastOutcomeKey, "s", &outcome) &&
        g_variant_lookup(map.get(), appbus::onboardingCompletedKey, "b", &onboarded);
    if (complete) {
        // The std::string members copy profile and outcome here, which is why this must come
        // before the g_free calls.
        status = AppStatus{paused != FALSE, profile, outcome, onboarded != FALSE};
    }
    g_free(profile);
    g_free(outcome);
    if (!complete) {
        return unexpected(
            AppBusError{AppBusFailure::callFailed, "Penwright's status lacks a field"});
    }
    return status;
}

} // namespace penwright::linux_platform
