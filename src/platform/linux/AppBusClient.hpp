#pragma once

#include "model/Expected.hpp"

#include <gio/gio.h>
#include <memory>
#include <string>
#include <string_view>

namespace penwright::linux_platform {

// What the running Penwright reports about itself (its Status property).
struct AppStatus {
    bool paused = false;
    std::string activeProfile;
    std::string lastOutcome;
    bool onboardingCompleted = false;
};

enum class AppBusFailure {
    noSessionBus, // the session bus cannot be reached
    notRunning,   // nobody owns Penwright's name
    callFailed,   // Penwright answered with an error, or not at all
    notOurs,      // the name is held by another Unix user's program: nothing is sent to it
};

struct AppBusError {
    AppBusFailure failure;
    std::string message; // GLib's description, for the user
};

// Drives the running Penwright over the session bus (`penwright-cli app`). Never starts it: a
// call when it is not running fails with notRunning. Calls go only to a name owner running as
// our own user.
class AppBusClient {
public:
    static constexpr const char* notOursText =
        "Penwright's name on the session bus is held by another user's program";

    static Expected<AppBusClient, AppBusError> connect();

    // Calls one of the interface's methods that take no arguments ("Activate", "Undo", ...).
    Expected<Done, AppBusError> call(std::string_view method);
    Expected<Done, AppBusError> setPaused(bool paused);
    Expected<AppStatus, AppBusError> status();

private:
    struct Unref {
        void operator()(GDBusConnection* connection) const { g_object_unref(connection); }
    };
    explicit AppBusClient(GDBusConnection* connection) : connection_(connection) {}
    // The unique name of the owner of Penwright's name, once it is known to be our user's.
    Expected<std::string, AppBusError> ourPenwright();
    Expected<Done, AppBusError> callMethod(const char* interface, std::string_view method,
                                           GVariant* parameters, const GVariantType* replyType,
                                           GVariant** reply);

    std::unique_ptr<GDBusConnection, Unref> connection_;
};

} // namespace penwright::linux_platform
