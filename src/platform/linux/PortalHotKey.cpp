#include "platform/linux/PortalHotKey.hpp"

#include "platform/linux/DesktopPortal.hpp"
#include "platform/linux/PortalRequests.hpp"

#include <gio/gio.h>
#include <string_view>
#include <utility>

namespace penwright::linux_platform {
namespace {

constexpr const char* shortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* registryInterface = "org.freedesktop.host.portal.Registry";

constexpr guint32 responseDone = portalResponseDone;
constexpr guint32 responseCancelled = portalResponseCancelled;
constexpr const char* requestInterface = portalRequestInterface;
constexpr const char* sessionInterface = portalSessionInterface;
constexpr int callTimeoutMs = portalCallTimeoutMs;

// Our one shortcut as the portal takes it: in BindShortcuts' list, and in CreateSession's
// options too, where KDE Plasma 5.27 takes it (it binds nothing from BindShortcuts' list).
GVariant* shortcutList() {
    GVariantBuilder shortcut;
    g_variant_builder_init(&shortcut, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&shortcut, "{sv}", "description",
                          g_variant_new_string(PortalHotKey::description));
    g_variant_builder_add(&shortcut, "{sv}", "preferred_trigger",
                          g_variant_new_string(PortalHotKey::preferredTrigger));
    GVariantBuilder shortcuts;
    g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
    g_variant_builder_add(&shortcuts, "(sa{sv})", PortalHotKey::shortcutId, &shortcut);
    return g_variant_builder_end(&shortcuts);
}

} // namespace

struct PortalHotKey::State {
    enum class Phase { idle, registering, creating, binding, bound };
    enum class Step { create, bind };

    State(GDBusConnection* connection, Scheduling& clock, std::string id)
        : bus(connection != nullptr ? G_DBUS_CONNECTION(g_object_ref(connection)) : nullptr),
          scheduler(clock), appId(std::move(id)) {}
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
    std::string appId;
    std::weak_ptr<State> self;
    bool appIdGiven = false; // the registry was asked, whatever it answered
    Phase phase = Phase::idle;
    unsigned attempt = 0; // changes whenever a registration starts or ends
    unsigned lastToken = 0;
    GCancellable* cancellable = nullptr;
    std::string sessionPath;
    std::string trigger;
    guint responseSubscription = 0;
    std::string watchedPath; // the request whose Response is awaited
    guint closedSubscription = 0;
    guint activatedSubscription = 0;
    std::function<void()> onPressed;
    std::function<void(Result)> onSettled;
    ScopedTimer pendingPress;
    ScopedTimer pendingSettlement;

    // What an asynchronous call or subscription carries: the state, if still there.
    struct Ticket {
        std::weak_ptr<State> state;
        unsigned attempt;
        Step step = Step::create;
    };
    Ticket* ticket(Step step = Step::create) const { return new Ticket{self, attempt, step}; }
    static void dropTicket(gpointer data) { delete static_cast<Ticket*>(data); }
    // The state a ticket names, when the attempt it was made for is still the current one.
    static std::shared_ptr<State> current(const Ticket& ticket) {
        auto state = ticket.state.lock();
        return state && state->attempt == ticket.attempt ? state : nullptr;
    }

    void start() {
        ++attempt;
        cancellable = g_cancellable_new();
        if (!appIdGiven && !appId.empty()) {
            // Newer portals learn a host application's id this way (older ones do not know
            // the method); it must come before any other request on the connection.
            appIdGiven = true;
            phase = Phase::registering;
            g_dbus_connection_call(
                bus, portalName, portalPath, registryInterface, "Register",
                g_variant_new("(s@a{sv})", appId.c_str(),
                              g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                nullptr, G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, cancellable, registered, ticket());
            return;
        }
        createSession();
    }

    static void registered(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Ticket> ticket(static_cast<Ticket*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply != nullptr) {
            g_variant_unref(reply);
        }
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        g_clear_error(&error);
        if (auto state = current(*ticket); state && !cancelled) {
            state->createSession();
        }
    }

    std::string nextToken() { return "penwright" + std::to_string(++lastToken); }

    // Subscribes to the answer of the request at `path`, then sends it.
    void request(Step step, const std::string& path, const char* method, GVariant* parameters) {
        watchResponse(step, path);
        g_dbus_connection_call(bus, portalName, portalPath, shortcutsInterface, method, parameters,
                               G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, callTimeoutMs,
                               cancellable, requested, ticket(step));
    }

    void watchResponse(Step step, const std::string& path) {
        unsubscribe(responseSubscription);
        watchedPath = path;
        responseSubscription = g_dbus_connection_signal_subscribe(
            bus, portalName, requestInterface, "Response", path.c_str(), nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, responded, ticket(step), dropTicket);
    }

    void createSession() {
        phase = Phase::creating;
        // Watched before the session is asked for: the bus learns the watch before the call, so
        // no press can come before it, also where no other request follows the session's.
        unsubscribe(activatedSubscription);
        activatedSubscription = g_dbus_connection_signal_subscribe(
            bus, portalName, shortcutsInterface, "Activated", portalPath, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, activated, ticket(), dropTicket);
        const std::string token = nextToken();
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&options, "{sv}", "handle_token",
                              g_variant_new_string(token.c_str()));
        g_variant_builder_add(&options, "{sv}", "session_handle_token",
                              g_variant_new_string(token.c_str()));
        g_variant_builder_add(&options, "{sv}", "shortcuts", shortcutList());
        request(Step::create, portalRequestPath(g_dbus_connection_get_unique_name(bus), token),
                "CreateSession", g_variant_new("(a{sv})", &options));
    }

    void bindShortcut() {
        phase = Phase::binding;
        const std::string token = nextToken();
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&options, "{sv}", "handle_token",
                              g_variant_new_string(token.c_str()));
        request(Step::bind, portalRequestPath(g_dbus_connection_get_unique_name(bus), token),
                "BindShortcuts",
                g_variant_new("(o@a(sa{sv})sa{sv})", sessionPath.c_str(), shortcutList(), "",
                              &options));
    }

    // Only failures matter here: the answer comes as the request's Response. Every portal with
    // GlobalShortcuts puts requests where the handle token says (older ones chose paths of
    // their own), so the Response is watched before the call.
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
            state->fail(unavailableStatus);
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
        if (ticket.step == Step::create) {
            state->created(response, results);
        } else {
            state->bound(response, results);
        }
        g_variant_unref(results);
    }

    void created(guint32 response, GVariant* results) {
        const gchar* handle = portalSessionHandleIn(results);
        if (response != responseDone || handle == nullptr) {
            fail(response == responseCancelled ? declinedStatus : unavailableStatus);
            return;
        }
        sessionPath = handle;
        closedSubscription = g_dbus_connection_signal_subscribe(
            bus, portalName, sessionInterface, "Closed", sessionPath.c_str(), nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, closed, ticket(), dropTicket);
        // A desktop that bound the shortcuts of CreateSession's options already lists ours
        // (KDE Plasma 5.27, whose BindShortcuts opens its settings instead of binding): done.
        if (keep(results)) {
            phase = Phase::bound;
            settle(Result{true, std::nullopt});
            return;
        }
        bindShortcut();
    }

    // Whether the desktop's list of bound shortcuts in `results` holds ours; takes its trigger.
    bool keep(GVariant* results) {
        GVariant* shortcuts =
            g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
        bool kept = false;
        if (shortcuts != nullptr) {
            GVariantIter iter;
            g_variant_iter_init(&iter, shortcuts);
            const gchar* id = nullptr;
            GVariant* properties = nullptr;
            while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
                if (!kept && std::string_view(id) == shortcutId) {
                    kept = true;
                    const gchar* keys = nullptr;
                    if (g_variant_lookup(properties, "trigger_description", "&s", &keys)) {
                        trigger = keys;
                    }
                }
                g_variant_unref(properties);
            }
            g_variant_unref(shortcuts);
        }
        return kept;
    }

    void bound(guint32 response, GVariant* results) {
        if (response != responseDone) {
            fail(response == responseCancelled ? declinedStatus : unavailableStatus);
            return;
        }
        // The desktop answers with the shortcuts it kept: ours missing means the user left
        // it out.
        const bool kept = keep(results);
        if (!kept) {
            fail(declinedStatus);
            return;
        }
        phase = Phase::bound;
        settle(Result{true, std::nullopt});
    }

    static void activated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* parameters, gpointer data) {
        auto state = current(*static_cast<Ticket*>(data));
        if (!state || state->phase != Phase::bound ||
            !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) {
            return;
        }
        const gchar* session = nullptr;
        const gchar* id = nullptr;
        g_variant_get(parameters, "(&o&sta{sv})", &session, &id, nullptr, nullptr);
        if (state->sessionPath != session || std::string_view(id) != shortcutId ||
            !state->onPressed || state->pendingPress) {
            return;
        }
        // Off the bus's dispatch: the handler opens windows and reads the clipboard.
        State* raw = state.get();
        state->pendingPress = ScopedTimer(state->scheduler, state->scheduler.schedule(0, [raw] {
            (void)raw->pendingPress.release();
            if (raw->onPressed) {
                raw->onPressed();
            }
        }));
    }

    static void closed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant*, gpointer data) {
        if (auto state = current(*static_cast<Ticket*>(data))) {
            state->sessionPath.clear(); // already gone: nothing to close
            state->fail(declinedStatus);
        }
    }

    // Ends the attempt and tells the outcome.
    void fail(std::int32_t status) {
        stop();
        settle(Result{false, status});
    }

    // Told from the main loop, never from inside the bus's dispatch; dropped when another
    // registration starts or this one ends first.
    void settle(Result result) {
        const unsigned settledAttempt = attempt;
        pendingSettlement =
            ScopedTimer(scheduler, scheduler.schedule(0, [this, result, settledAttempt] {
                (void)pendingSettlement.release();
                if (attempt == settledAttempt && onSettled) {
                    onSettled(result);
                }
            }));
    }

    // Closes the session, drops whatever is under way; the handler goes too.
    void stop() {
        ++attempt;
        if (cancellable != nullptr) {
            g_cancellable_cancel(cancellable);
            g_object_unref(cancellable);
            cancellable = nullptr;
        }
        // Watched by the orphan before our own watch ends: the answer cannot fall between.
        if (phase == Phase::creating && responseSubscription != 0) {
            closePortalSessionWhenMade(bus, watchedPath);
        }
        unsubscribe(responseSubscription);
        unsubscribe(closedSubscription);
        unsubscribe(activatedSubscription);
        if (!sessionPath.empty() && bus != nullptr) {
            closePortalSession(bus, sessionPath);
        }
        sessionPath.clear();
        trigger.clear();
        phase = Phase::idle;
        onPressed = nullptr;
        pendingPress.reset();
    }

    void unsubscribe(guint& subscription) {
        if (subscription != 0) {
            g_dbus_connection_signal_unsubscribe(bus, subscription);
            subscription = 0;
        }
    }
};

PortalHotKey::PortalHotKey(GDBusConnection* bus, Scheduling& scheduler, std::string appId)
    : state_(std::make_shared<State>(bus, scheduler, std::move(appId))) {
    state_->self = state_;
}

std::unique_ptr<PortalHotKey> PortalHotKey::onSessionBus(Scheduling& scheduler, std::string appId) {
    GDBusConnection* bus = newSessionBusConnection();
    if (bus == nullptr) {
        return nullptr;
    }
    auto hotKey = std::make_unique<PortalHotKey>(bus, scheduler, std::move(appId));
    g_object_unref(bus);
    return hotKey;
}

PortalHotKey::~PortalHotKey() = default;

HotKeyRegistering::Result PortalHotKey::registerHotKey(std::function<void()> onPressed) {
    State& state = *state_;
    if (state.bus == nullptr) {
        return Result{false, unavailableStatus};
    }
    state.onPressed = std::move(onPressed);
    switch (state.phase) {
    case State::Phase::bound:
        return Result{true, std::nullopt};
    case State::Phase::registering:
    case State::Phase::creating:
    case State::Phase::binding:
        return Result{false, pendingStatus};
    case State::Phase::idle:
        break;
    }
    state.start(); // idle: whatever an earlier attempt held was released when it ended
    return Result{false, pendingStatus};
}

void PortalHotKey::unregisterHotKey() {
    state_->stop();
    state_->pendingSettlement.reset();
}

void PortalHotKey::observeSettlement(std::function<void(Result)> onSettled) {
    state_->onSettled = std::move(onSettled);
}

const std::string& PortalHotKey::triggerDescription() const {
    return state_->trigger;
}

} // namespace penwright::linux_platform
