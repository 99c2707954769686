#include "platform/linux/PortalRemoteDesktop.hpp"

#include "platform/ObserverList.hpp"
#include "platform/linux/DesktopPortal.hpp"
#include "platform/linux/PortalRequests.hpp"

#include <deque>
#include <gio/gio.h>
#include <initializer_list>
#include <utility>

namespace penwright::linux_platform {
namespace {

constexpr const char* remoteDesktopInterface = "org.freedesktop.portal.RemoteDesktop";

// SelectDevices' device types and persist modes.
constexpr guint32 keyboardDevice = 1;
constexpr guint32 persistUntilRevoked = 2;
// The first version whose sessions can be restored.
constexpr std::uint32_t persistingVersion = 2;

// Keysyms on every layout's keymap.
constexpr gint32 controlKey = 0xffe3; // Control_L
constexpr gint32 shiftKey = 0xffe1;   // Shift_L
constexpr gint32 backspaceKey = 0xff08;
constexpr gint32 letterA = 0x61;
constexpr gint32 letterV = 0x76;

} // namespace

struct PortalRemoteDesktop::State {
    enum class Step { create, select, start };

    State(GDBusConnection* connection, Scheduling& clock, std::uint32_t portalVersion)
        : bus(connection != nullptr ? G_DBUS_CONNECTION(g_object_ref(connection)) : nullptr),
          scheduler(clock), version(portalVersion) {}
    ~State() {
        stop();
        if (bus != nullptr) {
            g_object_unref(bus);
        }
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    GDBusConnection* bus;
    Scheduling& scheduler;
    std::uint32_t version;
    std::weak_ptr<State> self;
    KeyboardAccess access = KeyboardAccess::notRequested;
    std::optional<std::string> restoreToken;
    unsigned attempt = 0; // changes whenever a request starts or ends
    unsigned lastToken = 0;
    GCancellable* cancellable = nullptr;
    std::string sessionPath;
    guint responseSubscription = 0;
    std::string watchedPath;
    bool creating = false; // CreateSession asked, not answered
    guint closedSubscription = 0;
    // Key events (keysym, pressed) not answered yet; the first one is on its way.
    std::deque<std::pair<gint32, guint32>> keyEvents;
    ObserverList observers;
    ScopedTimer pendingNotice;

    struct Ticket {
        std::weak_ptr<State> state;
        unsigned attempt;
        Step step = Step::create;
    };
    Ticket* ticket(Step step = Step::create) const { return new Ticket{self, attempt, step}; }
    static void dropTicket(gpointer data) { delete static_cast<Ticket*>(data); }
    static std::shared_ptr<State> current(const Ticket& ticket) {
        auto state = ticket.state.lock();
        return state && state->attempt == ticket.attempt ? state : nullptr;
    }

    void request(std::optional<std::string> token) {
        if (bus == nullptr) {
            setAccess(KeyboardAccess::refused);
            return;
        }
        if (token && !token->empty()) {
            restoreToken = std::move(token);
        }
        ++attempt;
        cancellable = g_cancellable_new();
        setAccess(KeyboardAccess::requesting);
        if (version == unknownVersion) {
            // A portal still starting when we looked: its version (and whether it offers the
            // interface at all) is asked now, with a portal's patience.
            g_dbus_connection_call(bus, portalName, portalPath, "org.freedesktop.DBus.Properties",
                                   "Get", g_variant_new("(ss)", remoteDesktopInterface, "version"),
                                   G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
                                   portalCallTimeoutMs, cancellable, versionKnown, ticket());
            return;
        }
        createSession();
    }

    static void versionKnown(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Ticket> ticket(static_cast<Ticket*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        g_clear_error(&error);
        auto state = current(*ticket);
        const auto offered = portalVersionIn(reply);
        if (reply != nullptr) {
            g_variant_unref(reply);
        }
        if (!state || cancelled) {
            return;
        }
        if (!offered) {
            state->fail();
            return;
        }
        state->version = *offered;
        state->createSession();
    }

    void createSession() {
        creating = true;
        const std::string handle = nextToken();
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&options, "{sv}", "handle_token",
                              g_variant_new_string(handle.c_str()));
        g_variant_builder_add(&options, "{sv}", "session_handle_token",
                              g_variant_new_string(handle.c_str()));
        call(Step::create, handle, "CreateSession", g_variant_new("(a{sv})", &options));
    }

    std::string nextToken() { return "penwright_keys" + std::to_string(++lastToken); }

    // Subscribes to the answer of the request named by `handle`, then sends it.
    void call(Step step, const std::string& handle, const char* method, GVariant* parameters) {
        unsubscribe(responseSubscription);
        watchedPath = portalRequestPath(g_dbus_connection_get_unique_name(bus), handle);
        responseSubscription = g_dbus_connection_signal_subscribe(
            bus, portalName, portalRequestInterface, "Response", watchedPath.c_str(), nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, responded, ticket(step), dropTicket);
        g_dbus_connection_call(bus, portalName, portalPath, remoteDesktopInterface, method,
                               parameters, G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
                               portalCallTimeoutMs, cancellable, requested, ticket(step));
    }

    static void requested(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Ticket> ticket(static_cast<Ticket*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        g_clear_error(&error);
        if (reply != nullptr) {
            g_variant_unref(reply);
            return;
        }
        if (auto state = current(*ticket); state && !cancelled) {
            state->fail();
        }
    }

    static void responded(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* parameters, gpointer data) {
        const auto& ticket = *static_cast<Ticket*>(data);
        auto state = current(ticket);
        if (!state || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) {
            return;
        }
        guint32 response = 2;
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &response, &results);
        state->unsubscribe(state->responseSubscription);
        switch (ticket.step) {
        case Step::create:
            state->created(response, results);
            break;
        case Step::select:
            state->selected(response);
            break;
        case Step::start:
            state->started(response, results);
            break;
        }
        g_variant_unref(results);
    }

    void created(guint32 response, GVariant* results) {
        creating = false;
        const gchar* handle = portalSessionHandleIn(results);
        if (response != portalResponseDone || handle == nullptr) {
            fail();
            return;
        }
        sessionPath = handle;
        closedSubscription = g_dbus_connection_signal_subscribe(
            bus, portalName, portalSessionInterface, "Closed", sessionPath.c_str(), nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, closed, ticket(), dropTicket);
        const std::string token = nextToken();
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&options, "{sv}", "handle_token",
                              g_variant_new_string(token.c_str()));
        g_variant_builder_add(&options, "{sv}", "types", g_variant_new_uint32(keyboardDevice));
        if (version >= persistingVersion) {
            g_variant_builder_add(&options, "{sv}", "persist_mode",
                                  g_variant_new_uint32(persistUntilRevoked));
            if (restoreToken) {
                g_variant_builder_add(&options, "{sv}", "restore_token",
                                      g_variant_new_string(restoreToken->c_str()));
            }
        }
        call(Step::select, token, "SelectDevices",
             g_variant_new("(oa{sv})", sessionPath.c_str(), &options));
    }

    void selected(guint32 response) {
        if (response != portalResponseDone) {
            fail();
            return;
        }
        const std::string token = nextToken();
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&options, "{sv}", "handle_token",
                              g_variant_new_string(token.c_str()));
        call(Step::start, token, "Start",
             g_variant_new("(osa{sv})", sessionPath.c_str(), "", &options));
    }

    void started(guint32 response, GVariant* results) {
        guint32 devices = 0;
        const bool listed = g_variant_lookup(results, "devices", "u", &devices);
        // The user may share the screen but not the keyboard: that is no grant.
        if (response != portalResponseDone || !listed || (devices & keyboardDevice) == 0) {
            fail();
            return;
        }
        // A token is good for one restore: each grant brings the next one.
        const gchar* token = nullptr;
        if (g_variant_lookup(results, "restore_token", "&s", &token) && *token != '\0') {
            restoreToken = token;
        } else if (version >= persistingVersion) {
            restoreToken.reset();
        }
        // The compositor makes the keyboard on its first key, which is lost.
        press({shiftKey});
        setAccess(KeyboardAccess::granted);
    }

    static void closed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant*, gpointer data) {
        if (auto state = current(*static_cast<Ticket*>(data))) {
            state->sessionPath.clear(); // already gone: nothing to close
            state->fail();
        }
    }

    void fail() {
        stop();
        setAccess(KeyboardAccess::refused);
    }

    // Ends whatever is under way and closes the session.
    void stop() {
        ++attempt;
        if (cancellable != nullptr) {
            g_cancellable_cancel(cancellable);
            g_object_unref(cancellable);
            cancellable = nullptr;
        }
        if (creating && responseSubscription != 0) {
            closePortalSessionWhenMade(bus, watchedPath);
        }
        creating = false;
        unsubscribe(responseSubscription);
        unsubscribe(closedSubscription);
        keyEvents.clear(); // the session they were for ends
        if (!sessionPath.empty() && bus != nullptr) {
            closePortalSession(bus, sessionPath);
        }
        sessionPath.clear();
    }

    void setAccess(KeyboardAccess next) {
        access = next;
        // Told from the main loop, never from inside the bus's dispatch.
        if (pendingNotice) {
            return;
        }
        pendingNotice = ScopedTimer(scheduler, scheduler.schedule(0, [this] {
            (void)pendingNotice.release();
            observers.notify();
        }));
    }

    // Each key pressed in order, then released in reverse.
    bool press(std::initializer_list<gint32> keys) {
        if (sessionPath.empty()) {
            return false;
        }
        for (const gint32 key : keys) {
            notifyKey(key, 1);
        }
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
            notifyKey(*key, 0);
        }
        return !g_dbus_connection_is_closed(bus);
    }

    // One key event at a time, each sent once the portal answered the one before: the portal
    // handles its calls on a pool of threads, so keys sent together can reach the compositor
    // out of order (a release before its press leaves the key held and repeating).
    void notifyKey(gint32 keysym, guint32 pressed) {
        keyEvents.push_back({keysym, pressed});
        if (keyEvents.size() == 1) {
            sendKeyEvent();
        }
    }

    void sendKeyEvent() {
        const auto [keysym, pressed] = keyEvents.front();
        g_dbus_connection_call(
            bus, portalName, portalPath, remoteDesktopInterface, "NotifyKeyboardKeysym",
            g_variant_new("(o@a{sv}iu)", sessionPath.c_str(),
                          g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0), keysym, pressed),
            nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, portalCallTimeoutMs, nullptr, keySent,
            new Ticket{self, attempt});
    }

    static void keySent(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Ticket> ticket(static_cast<Ticket*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        g_clear_error(&error);
        if (reply != nullptr) {
            g_variant_unref(reply);
        }
        auto state = current(*ticket);
        if (!state || state->keyEvents.empty()) {
            return;
        }
        state->keyEvents.pop_front();
        if (!state->keyEvents.empty()) {
            state->sendKeyEvent();
        }
    }

    void unsubscribe(guint& subscription) {
        if (subscription != 0) {
            g_dbus_connection_signal_unsubscribe(bus, subscription);
            subscription = 0;
        }
    }
};

std::optional<std::uint32_t> PortalRemoteDesktop::offeredVersion(GDBusConnection* bus,
                                                                 std::chrono::milliseconds timeout,
                                                                 bool* timedOut) {
    if (bus == nullptr) {
        return std::nullopt;
    }
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, portalName, portalPath, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", remoteDesktopInterface, "version"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, static_cast<int>(timeout.count()), nullptr, &error);
    if (timedOut != nullptr) {
        *timedOut = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
    }
    g_clear_error(&error);
    const auto version = portalVersionIn(reply);
    if (reply != nullptr) {
        g_variant_unref(reply);
    }
    return version;
}

PortalRemoteDesktop::PortalRemoteDesktop(GDBusConnection* bus, Scheduling& scheduler,
                                         std::uint32_t version)
    : state_(std::make_shared<State>(bus, scheduler, version)) {
    state_->self = state_;
}

std::unique_ptr<PortalRemoteDesktop>
PortalRemoteDesktop::onSessionBus(Scheduling& scheduler, std::chrono::milliseconds timeout) {
    GDBusConnection* bus = newSessionBusConnection();
    if (bus == nullptr) {
        return nullptr;
    }
    std::unique_ptr<PortalRemoteDesktop> keyboard;
    bool timedOut = false;
    if (const auto version = offeredVersion(bus, timeout, &timedOut)) {
        keyboard = std::make_unique<PortalRemoteDesktop>(bus, scheduler, *version);
    } else if (timedOut) {
        // Still starting (a busy login): asked again when access is requested.
        keyboard = std::make_unique<PortalRemoteDesktop>(bus, scheduler, unknownVersion);
    }
    g_object_unref(bus);
    return keyboard;
}

PortalRemoteDesktop::~PortalRemoteDesktop() = default;

bool PortalRemoteDesktop::postPasteShortcut() {
    return state_->access == KeyboardAccess::granted && state_->press({controlKey, letterV});
}

bool PortalRemoteDesktop::postClearShortcut() {
    return state_->access == KeyboardAccess::granted && state_->press({controlKey, letterA}) &&
           state_->press({backspaceKey});
}

KeyboardAccess PortalRemoteDesktop::access() const {
    return state_->access;
}

void PortalRemoteDesktop::requestAccess(std::optional<std::string> restoreToken) {
    if (state_->access == KeyboardAccess::granted || state_->access == KeyboardAccess::requesting) {
        return;
    }
    state_->request(std::move(restoreToken));
}

std::optional<std::string> PortalRemoteDesktop::restoreToken() const {
    return state_->restoreToken;
}

std::unique_ptr<Subscription> PortalRemoteDesktop::observeAccess(std::function<void()> handler) {
    return state_->observers.add(std::move(handler));
}

void PortalRemoteDesktop::close() {
    state_->stop();
    state_->setAccess(KeyboardAccess::notRequested);
}

} // namespace penwright::linux_platform
