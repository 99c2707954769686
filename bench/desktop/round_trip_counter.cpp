// Counts the D-Bus calls a process sends through libdbus, by interface and method (and property
// for Properties calls): each one is a round trip to the application or the bus. Preloaded into
// a benchmark (LD_PRELOAD), which then reports the calls per step; names only, never contents.
//
//   tests/desktop/session.sh env LD_PRELOAD=$PWD/build/ci/tests/libpenwright_round_trips.so
//       build/ci/tests/penwright_desktop_bench

#include <cstdio>
#include <cstring>
#include <dbus/dbus.h>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Counts {
    std::mutex mutex;
    std::map<std::string, long> byCall;
    long total = 0;
    bool paused = false;
};

Counts& counts() {
    static Counts instance;
    return instance;
}

void record(DBusMessage* message) {
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) {
        return;
    }
    const char* interface = dbus_message_get_interface(message);
    const char* member = dbus_message_get_member(message);
    std::string key = std::string(interface != nullptr ? interface : "?") + "." +
                      (member != nullptr ? member : "?");
    if (interface != nullptr && std::strcmp(interface, DBUS_INTERFACE_PROPERTIES) == 0) {
        DBusMessageIter arguments;
        if (dbus_message_iter_init(message, &arguments) && dbus_message_iter_next(&arguments) &&
            dbus_message_iter_get_arg_type(&arguments) == DBUS_TYPE_STRING) {
            const char* property = nullptr;
            dbus_message_iter_get_basic(&arguments, &property);
            key += std::string("/") + property;
        }
    }
    Counts& all = counts();
    const std::lock_guard lock(all.mutex);
    if (all.paused) {
        return;
    }
    ++all.byCall[key];
    ++all.total;
}

// libdbus may send the message of one blocking call through its own exported functions: only
// the outermost call counts.
thread_local int depth = 0;

struct Nested {
    explicit Nested(DBusMessage* message) {
        if (depth++ == 0) {
            record(message);
        }
    }
    ~Nested() { --depth; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
};

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void penwright_round_trips_reset() {
    Counts& all = counts();
    const std::lock_guard lock(all.mutex);
    all.byCall.clear();
    all.total = 0;
}

// Stops counting (true) until asked to go on (false); the counts so far are kept.
__attribute__((visibility("default"))) void penwright_round_trips_pause(bool paused) {
    Counts& all = counts();
    const std::lock_guard lock(all.mutex);
    all.paused = paused;
}

// Prints the calls since the last reset, each divided by `rounds`, and starts again from zero.
__attribute__((visibility("default"))) void penwright_round_trips_report(const char* label,
                                                                         int rounds) {
    Counts& all = counts();
    const std::lock_guard lock(all.mutex);
    const double per = rounds > 0 ? rounds : 1;
    std::printf("%s: %.1f D-Bus round trips per round\n", label,
                static_cast<double>(all.total) / per);
    for (const auto& [call, count] : all.byCall) {
        std::printf("  %7.2f  %s\n", static_cast<double>(count) / per, call.c_str());
    }
    all.byCall.clear();
    all.total = 0;
}

__attribute__((visibility("default"))) dbus_bool_t
dbus_connection_send_with_reply(DBusConnection* connection, DBusMessage* message,
                                DBusPendingCall** pending, int timeout) {
    static const auto real =
        next<dbus_bool_t (*)(DBusConnection*, DBusMessage*, DBusPendingCall**, int)>(
            "dbus_connection_send_with_reply");
    const Nested counted(message);
    return real(connection, message, pending, timeout);
}

__attribute__((visibility("default"))) DBusMessage*
dbus_connection_send_with_reply_and_block(DBusConnection* connection, DBusMessage* message,
                                          int timeout, DBusError* error) {
    static const auto real = next<DBusMessage* (*)(DBusConnection*, DBusMessage*, int, DBusError*)>(
        "dbus_connection_send_with_reply_and_block");
    const Nested counted(message);
    return real(connection, message, timeout, error);
}
}
