#include "platform/linux/PortalRequests.hpp"

#include "platform/linux/DesktopPortal.hpp"

#include <gio/gio.h>

namespace penwright::linux_platform {
namespace {

struct Orphan {
    guint subscription = 0;
};

void closeWhenMade(GDBusConnection* bus, const gchar*, const gchar*, const gchar*, const gchar*,
                   GVariant* parameters, gpointer data) {
    if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) {
        guint32 response = 2;
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &response, &results);
        const gchar* handle = portalSessionHandleIn(results);
        if (response == portalResponseDone && handle != nullptr) {
            closePortalSession(bus, handle);
        }
        g_variant_unref(results);
    }
    g_dbus_connection_signal_unsubscribe(bus, static_cast<Orphan*>(data)->subscription);
}

} // namespace

std::string portalRequestPath(std::string_view uniqueName, const std::string& token) {
    std::string sender(uniqueName.starts_with(':') ? uniqueName.substr(1) : uniqueName);
    for (char& c : sender) {
        if (c == '.') {
            c = '_';
        }
    }
    return std::string(portalPath) + "/request/" + sender + "/" + token;
}

const char* portalSessionHandleIn(GVariant* results) {
    const gchar* handle = nullptr;
    if (g_variant_lookup(results, "session_handle", "&s", &handle) ||
        g_variant_lookup(results, "session_handle", "&o", &handle)) {
        return handle;
    }
    return nullptr;
}

void closePortalSessionWhenMade(GDBusConnection* bus, const std::string& requestPath) {
    auto* orphan = new Orphan;
    orphan->subscription = g_dbus_connection_signal_subscribe(
        bus, portalName, portalRequestInterface, "Response", requestPath.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, closeWhenMade, orphan,
        [](gpointer data) { delete static_cast<Orphan*>(data); });
}

std::optional<std::uint32_t> portalVersionIn(GVariant* reply) {
    if (reply == nullptr) {
        return std::nullopt;
    }
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    std::optional<std::uint32_t> version;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
        version = g_variant_get_uint32(value);
    }
    g_variant_unref(value);
    return version;
}

void closePortalSession(GDBusConnection* bus, const std::string& sessionPath) {
    g_dbus_connection_call(bus, portalName, sessionPath.c_str(), portalSessionInterface, "Close",
                           nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, portalCallTimeoutMs, nullptr,
                           nullptr, nullptr);
}

GDBusConnection* newSessionBusConnection() {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (address == nullptr) {
        return nullptr;
    }
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    return bus;
}

} // namespace penwright::linux_platform
