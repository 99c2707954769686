/*
 * Builds GIO test doubles for the D-Bus services a session watcher uses: a private bus daemon for
 * each test, a barrier signal that tells a test when earlier signals have arrived, a fake logind
 * and a fake screen locker. Each fake registers its objects on a connection the test hands it and
 * only then requests its well-known name, so a client that sees the name finds the objects.
 * FakeLogind records lookups and property reads in calls and can hold lookups back until
 * answerLookups() is called. Signals go out through emitSignal(), which flushes before returning.
 */
#include "desktop/offline/FakeSessionServices.hpp"

#include <algorithm>
#include <stdexcept>
#include <unistd.h>

namespace penwright::linux_platform::fake {
namespace {

constexpr const char* loginPath = "/org/freedesktop/login1";
constexpr const char* managerInterface = "org.freedesktop.login1.Manager";
constexpr const char* sessionInterface = "org.freedesktop.login1.Session";
// No real service uses this path and interface, so a Barrier signal cannot be mistaken for
// anything else.
constexpr const char* barrierPath = "/com/penwright/Test";
constexpr const char* barrierInterface = "com.penwright.Test";

// Parsed once per FakeLogind; the Manager and Session objects are registered from these two
// interface descriptions.
constexpr const char* logindXml = R"(<node>
  <interface name="org.freedesktop.login1.Manager">
    <method name="GetSession"><arg type="s" direction="in"/><arg type="o" direction="out"/></method>
    <method name="GetSessionByPID"><arg type="u" direction="in"/><arg type="o" direction="out"/></method>
    <signal name="PrepareForSleep"><arg type="b"/></signal>
  </interface>
  <interface name="org.freedesktop.login1.Session">
    <property name="Active" type="b" access="read"/>
    <property name="LockedHint" type="b" access="read"/>
    <property name="IdleHint" type="b" access="read"/>
    <signal name="Lock"/>
  </interface>
</node>)";

// Asks the daemon for the name with no flags, waiting up to 5000 ms. On failure the bus's message
// is copied and the error freed before throwing, so nothing leaks when the exception leaves.
void requestName(GDBusConnection* bus, const char* name) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name, 0u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000,
        nullptr, &error);
    if (reply == nullptr) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("RequestName " + std::string(name) + ": " + message);
    }
    g_variant_unref(reply);
}

// GDBus returns 0 on failure. No free function is given for self, so the object passed must
// outlive the registration; the destructors below unregister each id.
guint registerObject(GDBusConnection* bus, const std::string& path, GDBusInterfaceInfo* interface,
                     const GDBusInterfaceVTable* vtable, gpointer self) {
    GError* error = nullptr;
    const guint id = g_dbus_connection_register_object(bus, path.c_str(), interface, vtable, self,
                                                       nullptr, &error);
    if (id == 0) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("register " + path + ": " + message);
    }
    return id;
}

} // namespace

// A null destination broadcasts to every subscriber. A floating parameters value is taken over by
// the call. The flush blocks until the message is written to the bus, so the signal has left
// before the test goes on.
void emitSignal(GDBusConnection* bus, const std::string& path, const char* interface,
                const char* member, GVariant* parameters) {
    g_dbus_connection_emit_signal(bus, nullptr, path.c_str(), interface, member, parameters,
                                  nullptr);
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

// Starts a dbus-daemon of its own. If no address comes back, address_ stays empty, which isUp()
// reports and connect() answers with null.
PrivateBus::PrivateBus() : bus_(g_test_dbus_new(G_TEST_DBUS_NONE)) {
    g_test_dbus_up(bus_);
    if (const gchar* address = g_test_dbus_get_bus_address(bus_)) {
        address_ = address;
    }
}

// Stops the daemon before dropping the last reference.
PrivateBus::~PrivateBus() {
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
}

// The flags make the connection authenticate and say Hello, so it gets a unique name and can own
// names as a bus client. Errors are not returned; a failed connection is a null pointer.
ConnectionPtr PrivateBus::connect() const {
    if (address_.empty()) {
        return nullptr;
    }
    return ConnectionPtr(g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr));
}

SignalBarrier::SignalBarrier(GDBusConnection* emitter, GDBusConnection* observer)
    : emitter_(emitter), observer_(observer) {
    // Matches Barrier on the barrier path from any sender. GDBus runs the callback in the
    // thread-default main context of the thread subscribing here, so received_ only grows while
    // the test iterates that context.
    subscription_ = g_dbus_connection_signal_subscribe(
        observer_, nullptr, barrierInterface, "Barrier", barrierPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
           gpointer self) { ++static_cast<SignalBarrier*>(self)->received_; },
        this, nullptr);
    // The subscription is in place once the bus answered a call made after it.
    GVariant* reply = g_dbus_connection_call_sync(
        observer_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
        nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    // If GetId fails or times out there is no reply to free, and the constructor goes on without
    // waiting.
    if (reply != nullptr) {
        g_variant_unref(reply);
    }
}

SignalBarrier::~SignalBarrier() {
    // Needed before the object goes away, since the subscription's callback holds this.
    g_dbus_connection_signal_unsubscribe(observer_, subscription_);
}

// The counters make passed() exact: after two sends and one arrival it is 2 against 1, so false
// until the second arrives.
void SignalBarrier::send() {
    ++sent_;
    emitSignal(emitter_, barrierPath, barrierInterface, "Barrier", nullptr);
}

// The Manager object is registered before the name is requested, so a lookup sent as soon as the
// name appears finds it. The vtable is static and shared by all instances; each registration
// passes its own this.
FakeLogind::FakeLogind(GDBusConnection* bus)
    : bus_(bus), introspection_(g_dbus_node_info_new_for_xml(logindXml, nullptr)) {
    static const GDBusInterfaceVTable managerVTable{&FakeLogind::methodCall, nullptr, nullptr, {}};
    managerRegistration_ = registerObject(
        bus_, loginPath, g_dbus_node_info_lookup_interface(introspection_, managerInterface),
        &managerVTable, this);
    requestName(bus_, "org.freedesktop.login1");
}

FakeLogind::~FakeLogind() {
    // Invocations still held back were never answered; only the references kept in waiting_ are
    // dropped here.
    for (GDBusMethodInvocation* invocation : waiting_) {
        g_object_unref(invocation);
    }
    for (guint id : sessionRegistrations_) {
        g_dbus_connection_unregister_object(bus_, id);
    }
    g_dbus_connection_unregister_object(bus_, managerRegistration_);
    g_dbus_node_info_unref(introspection_);
}

// The state is stored by id and an object registered at sessionPath(id) with a property getter and
// no method handler. The registration id is kept for the destructor.
void FakeLogind::addSession(const std::string& id, Session state) {
    static const GDBusInterfaceVTable sessionVTable{nullptr, &FakeLogind::getProperty, nullptr, {}};
    sessions_[id] = state;
    sessionRegistrations_.push_back(registerObject(
        bus_, sessionPath(id), g_dbus_node_info_lookup_interface(introspection_, sessionInterface),
        &sessionVTable, this));
}

// Compares whole entries exactly, e.g. "GetSession auto" or "GetSessionByPID ours".
bool FakeLogind::wasCalled(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Turns the argument into text: a string is kept as it is, a uint pid becomes "ours" when it
// equals this process's pid and its decimal number otherwise. "Method argument" is recorded in
// calls and also attached to the invocation under "lookup" with g_free, so answer() can decide
// later from the invocation alone. When lookups are held, the invocation is stored unanswered.
void FakeLogind::methodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                            const gchar* method, GVariant* parameters,
                            GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakeLogind*>(data);
    std::string argument;
    if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(s)"))) {
        const gchar* text = nullptr;
        g_variant_get(parameters, "(&s)", &text);
        argument = text;
    } else if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(u)"))) {
        guint32 pid = 0;
        g_variant_get(parameters, "(u)", &pid);
        argument = pid == static_cast<guint32>(::getpid()) ? "ours" : std::to_string(pid);
    }
    self->calls.push_back(std::string(method) + " " + argument);
    g_object_set_data_full(G_OBJECT(invocation), "lookup", g_strdup(self->calls.back().c_str()),
                           g_free);
    if (self->answersLookups) {
        self->answer(invocation);
    } else {
        self->waiting_.push_back(invocation);
    }
}

void FakeLogind::answerLookups() {
    // Taken out first so that waiting_ is empty while answering; clear() makes that definite after
    // the move. Lookups are answered in the order they came.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (GDBusMethodInvocation* invocation : waiting) {
        answer(invocation);
    }
}

// Answering consumes the invocation.
void FakeLogind::answer(GDBusMethodInvocation* invocation) {
    // The text stored by methodCall() decides: "GetSessionByPID ours" gives sessionOfOurProcess,
    // "GetSession auto" gives autoSession, and "GetSession x" gives x only if x was added; 11 is
    // the length of "GetSession ". sessionOfOurProcess and autoSession are not checked against
    // added sessions.
    const std::string lookup =
        static_cast<const char*>(g_object_get_data(G_OBJECT(invocation), "lookup"));
    std::string id;
    if (lookup == "GetSessionByPID ours") {
        id = sessionOfOurProcess;
    } else if (lookup == "GetSession auto") {
        id = autoSession;
    } else if (lookup.rfind("GetSession ", 0) == 0 && sessions_.count(lookup.substr(11)) != 0) {
        id = lookup.substr(11);
    }
    // An empty id, or a pid other than ours, ends in the NoSuchSession error.
    if (id.empty()) {
        g_dbus_method_invocation_return_dbus_error(
            invocation, "org.freedesktop.login1.NoSuchSession", "No such session");
        return;
    }
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(o)", sessionPath(id).c_str()));
}

// A single Get of Active is also recorded as "GetAll path". Sessions are found by comparing their
// paths; IdleHint, and every property of a path with no session, read false.
GVariant* FakeLogind::getProperty(GDBusConnection*, const gchar*, const gchar* path, const gchar*,
                                  const gchar* property, GError**, gpointer data) {
    auto* self = static_cast<FakeLogind*>(data);
    const std::string objectPath = path;
    // GetAll reads every property in turn: note the first only.
    if (std::string(property) == "Active") {
        self->calls.push_back("GetAll " + objectPath);
    }
    for (const auto& [id, state] : self->sessions_) {
        if (sessionPath(id) == objectPath) {
            const std::string name = property;
            const bool value = name == "Active"       ? state.active
                               : name == "LockedHint" ? state.lockedHint
                                                      : false;
            return g_variant_new_boolean(value);
        }
    }
    return g_variant_new_boolean(FALSE);
}

void FakeLogind::prepareForSleep(bool start) {
    emitSignal(bus_, loginPath, managerInterface, "PrepareForSleep", g_variant_new("(b)", start));
}

void FakeLogind::lock(const std::string& id) {
    emitSignal(bus_, sessionPath(id), sessionInterface, "Lock", nullptr);
}

// Only the signal is sent: sessions_ keeps its state, so a later read still returns what
// addSession() stored. The builder is used up by g_variant_new, and the null for "as" gives an
// empty invalidated list.
void FakeLogind::changeProperty(const std::string& id, const char* property, bool value) {
    // As logind sends it: the new value with the change, nothing invalidated.
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&changed, "{sv}", property, g_variant_new_boolean(value));
    emitSignal(bus_, sessionPath(id), "org.freedesktop.DBus.Properties", "PropertiesChanged",
               g_variant_new("(sa{sv}as)", sessionInterface, &changed, nullptr));
}

FakeScreenLocker::FakeScreenLocker(GDBusConnection* bus, const char* name,
                                   std::vector<std::string> paths)
    : bus_(bus), name_(name) {
    // The interface takes the bus name as its name: one GetActive method returning a boolean and
    // an ActiveChanged signal.
    const std::string xml = "<node><interface name='" + name_ +
                            "'><method name='GetActive'><arg type='b' direction='out'/></method>"
                            "<signal name='ActiveChanged'><arg type='b'/></signal>"
                            "</interface></node>";
    introspection_ = g_dbus_node_info_new_for_xml(xml.c_str(), nullptr);
    // Capture-less lambdas convert to the plain function pointers GDBus wants. The table is static
    // and shared; each instance passes its own this. Every call counts in getActiveCalls and
    // answers with the current active.
    static const GDBusInterfaceVTable vtable{
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
           GDBusMethodInvocation* invocation, gpointer data) {
            auto* self = static_cast<FakeScreenLocker*>(data);
            ++self->getActiveCalls;
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", self->active));
        },
        nullptr,
        nullptr,
        {}};
    // The same single interface is registered at each path before the name is requested.
    for (const auto& path : paths) {
        registrations_.push_back(
            registerObject(bus_, path, introspection_->interfaces[0], &vtable, this));
    }
    requestName(bus_, name);
}

FakeScreenLocker::~FakeScreenLocker() {
    // Unregisters every path before the introspection data the registrations were made from is
    // freed.
    for (guint id : registrations_) {
        g_dbus_connection_unregister_object(bus_, id);
    }
    g_dbus_node_info_unref(introspection_);
}

// Sent on the given path with the interface named after the locker's bus name.
void FakeScreenLocker::activeChanged(const std::string& path, bool value) {
    emitSignal(bus_, path, name_.c_str(), "ActiveChanged", g_variant_new("(b)", value));
}

} // namespace penwright::linux_platform::fake
