#include "platform/linux/SecretServiceStatus.hpp"

#include <gio/gio.h>
#include <libsecret/secret.h>

namespace penwright::secretstatus {

std::int32_t fromError(const GError* error) {
    if (error == nullptr) {
        return internal;
    }
    if (error->domain == SECRET_ERROR) {
        switch (error->code) {
        case SECRET_ERROR_IS_LOCKED:
            return locked;
        case SECRET_ERROR_NO_SUCH_OBJECT:
            return itemNotFound;
        case SECRET_ERROR_ALREADY_EXISTS:
            return duplicateItem;
        default:
            return internal;
        }
    }
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_NO_REPLY:
        case G_DBUS_ERROR_TIMEOUT:
        case G_DBUS_ERROR_TIMED_OUT:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FORK_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
            return notAvailable;
        case G_DBUS_ERROR_UNKNOWN_OBJECT:
            // Asking for the default collection of a keyring that was never set up.
            return noDefaultCollection;
        case G_DBUS_ERROR_ACCESS_DENIED:
        case G_DBUS_ERROR_AUTH_FAILED:
            return accessDenied;
        default:
            return internal;
        }
    }
    if (error->domain == G_IO_ERROR) {
        if (error->code == G_IO_ERROR_CANCELLED) {
            return cancelled;
        }
        // A remote error GIO has no mapping for is the service's own failure; every other
        // I/O error means the bus itself could not be reached.
        return error->code == G_IO_ERROR_DBUS_ERROR ? internal : notAvailable;
    }
    return internal;
}

} // namespace penwright::secretstatus
