#pragma once

#include <gio/gio.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace penwright::linux_platform::fake {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using ConnectionPtr = std::unique_ptr<GDBusConnection, ObjectUnref>;

// A dbus-daemon of its own for one test, standing in for the system or the session bus.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isUp() const { return !address_.empty(); }
    const std::string& address() const { return address_; }
    // A new client connection, or null.
    ConnectionPtr connect() const;

private:
    GTestDBus* bus_;
    std::string address_;
};

// Emits a signal no one else sends; `observer` sees it after everything `emitter` sent before.
class SignalBarrier {
public:
    SignalBarrier(GDBusConnection* emitter, GDBusConnection* observer);
    ~SignalBarrier();
    SignalBarrier(const SignalBarrier&) = delete;
    SignalBarrier& operator=(const SignalBarrier&) = delete;

    // Sends the signal; pass() is true once it arrived.
    void send();
    bool passed() const { return received_ == sent_; }

private:
    GDBusConnection* emitter_;
    GDBusConnection* observer_;
    guint subscription_;
    int sent_ = 0;
    int received_ = 0;
};

// logind as a client meets it: the Manager's session lookups, each session's Active and
// LockedHint, and the signals a test makes it send. Owns org.freedesktop.login1 on `bus`.
class FakeLogind {
public:
    explicit FakeLogind(GDBusConnection* bus);
    ~FakeLogind();
    FakeLogind(const FakeLogind&) = delete;
    FakeLogind& operator=(const FakeLogind&) = delete;

    static std::string sessionPath(const std::string& id) {
        return "/org/freedesktop/login1/session/" + id;
    }

    struct Session {
        bool active = true;
        bool lockedHint = false;
    };
    // Sessions by id; add them before a client looks them up.
    void addSession(const std::string& id, Session state);
    void addSession(const std::string& id) { addSession(id, Session{}); }
    std::string sessionOfOurProcess; // GetSessionByPID(getpid()); empty: none
    std::string autoSession;         // GetSession("auto"); empty: none
    // False: lookups wait for answerLookups().
    bool answersLookups = true;
    void answerLookups();

    // Every call, as "Method argument" (GetAll: "GetAll path").
    std::vector<std::string> calls;
    bool wasCalled(const std::string& call) const;

    void prepareForSleep(bool start);
    void lock(const std::string& id);
    void changeProperty(const std::string& id, const char* property, bool value);

    GDBusConnection* connection() const { return bus_; }

private:
    static void methodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                           const gchar* method, GVariant* parameters,
                           GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* getProperty(GDBusConnection*, const gchar*, const gchar* path, const gchar*,
                                 const gchar* property, GError**, gpointer self);
    void answer(GDBusMethodInvocation* invocation);

    GDBusConnection* bus_;
    GDBusNodeInfo* introspection_;
    guint managerRegistration_;
    std::map<std::string, Session> sessions_;
    std::vector<guint> sessionRegistrations_;
    std::vector<GDBusMethodInvocation*> waiting_;
};

// A screen locker on the session bus: `name` owned, its interface (named alike) at `paths`.
class FakeScreenLocker {
public:
    FakeScreenLocker(GDBusConnection* bus, const char* name, std::vector<std::string> paths);
    ~FakeScreenLocker();
    FakeScreenLocker(const FakeScreenLocker&) = delete;
    FakeScreenLocker& operator=(const FakeScreenLocker&) = delete;

    bool active = false; // what GetActive answers
    int getActiveCalls = 0;
    void activeChanged(const std::string& path, bool value);

    GDBusConnection* connection() const { return bus_; }

private:
    GDBusConnection* bus_;
    std::string name_;
    GDBusNodeInfo* introspection_;
    std::vector<guint> registrations_;
};

// Sends `interface`.`member` from `bus` as anyone could, without owning a service name.
void emitSignal(GDBusConnection* bus, const std::string& path, const char* interface,
                const char* member, GVariant* parameters);

} // namespace penwright::linux_platform::fake
