/*
 * Turns D-Bus signals and replies into two kinds of notification for registered handlers. A shared
 * `Watch` holds the handlers, the kept connections, the signal subscriptions and one cancellable.
 * The constructors hand it buses, either given or fetched in the background, and each bus gets its
 * subscriptions plus an initial query of the current state. On the system bus it subscribes to
 * PrepareForSleep, then finds our session object through a chain of logind calls before
 * subscribing to that session's signals and reading its properties. On the session bus it
 * subscribes to the screen lockers' ActiveChanged and asks them GetActive. Asynchronous callbacks
 * hold only weak pointers, so they do nothing once the Watch has ended.
 */
#include "platform/linux/LogindSessionEvents.hpp"

#include <cstdlib>
#include <functional>
#include <gio/gio.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace penwright::linux_platform {
namespace {

constexpr const char* logindName = "org.freedesktop.login1";
constexpr const char* logindPath = "/org/freedesktop/login1";
constexpr const char* managerInterface = "org.freedesktop.login1.Manager";
constexpr const char* sessionInterface = "org.freedesktop.login1.Session";
constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";

// Each locker's interface is named like its service. KDE's also answers on /ScreenSaver: a
// second path, asked once.
struct ScreenLocker {
    const char* name;
    const char* path;
    // Whether GetActive is asked on this path at start; ActiveChanged is subscribed on every entry
    // regardless.
    bool ask;
};
constexpr ScreenLocker screenLockers[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", true},
    {"org.freedesktop.ScreenSaver", "/ScreenSaver", false},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", true},
};

// Generous for a busy logind; a call still waiting when the watch ends is cancelled.
constexpr int callTimeoutMs = 10'000;

struct VariantUnref {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// False unless the tuple is exactly one boolean, so a signal or reply of another shape notifies
// nothing.
bool firstBoolean(GVariant* parameters) {
    gboolean value = FALSE;
    if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) {
        g_variant_get(parameters, "(b)", &value);
    }
    return value != FALSE;
}

// Whether these properties of a logind session (a{sv}) say it has left its owner: no longer
// the one in front, or locked.
bool sessionLeftOwner(GVariant* properties) {
    // A property missing from the dictionary keeps its default (active, unlocked). A change set
    // holding only {"LockedHint": true} gives true; one holding neither property gives false.
    gboolean active = TRUE;
    gboolean locked = FALSE;
    g_variant_lookup(properties, "Active", "b", &active);
    g_variant_lookup(properties, "LockedHint", "b", &locked);
    return active == FALSE || locked != FALSE;
}

// Drops a handler when dropped.
class Registration final : public Subscription {
public:
    explicit Registration(std::function<void()> drop) : drop_(std::move(drop)) {}
    // For a registration from `Watch::add`, this erases the handler, but only while the Watch
    // still exists.
    ~Registration() override { drop_(); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    std::function<void()> drop_;
};

} // namespace

// All state of one LogindSessionEvents, owned through a shared pointer so that asynchronous
// callbacks can find out, through `self`, whether it still exists.
struct LogindSessionEvents::Watch {
    enum class Kind { screensDidSleep, sessionDidResignActive };
    using Reply = std::function<void(Watch&, GDBusConnection*, GVariant*)>;

    explicit Watch(std::string id) : sessionId(std::move(id)) {}
    ~Watch() {
        // Cancelling first makes every pending call and bus look-up finish with an error. Signal
        // callbacks get the raw `this`, so they must be unsubscribed before the memory goes.
        g_cancellable_cancel(cancellable);
        // Unsubscribed on this thread, no signal callback runs afterwards.
        for (const auto& [connection, id] : signals) {
            g_dbus_connection_signal_unsubscribe(connection, id);
        }
        for (GDBusConnection* connection : connections) {
            g_object_unref(connection);
        }
        g_object_unref(cancellable);
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    std::unique_ptr<Subscription> add(Kind kind, std::function<void()> handler) {
        // Ids start at 1 and only grow, so dropping a registration never erases a handler added
        // later.
        const int id = nextId++;
        handlers.emplace(id, std::make_pair(kind, std::move(handler)));
        // Holds the Watch weakly: a Registration may outlive it, and dropping it then does
        // nothing.
        return std::make_unique<Registration>([watch = self, id] {
            if (auto alive = watch.lock()) {
                alive->handlers.erase(id);
            }
        });
    }

    void notify(Kind kind) {
        // A handler may drop registrations, or the whole watch: call a snapshot.
        std::vector<std::function<void()>> due;
        for (const auto& [id, entry] : handlers) {
            if (entry.first == kind) {
                due.push_back(entry.second);
            }
        }
        // Handlers run in id order, which is registration order. One dropped by an earlier handler
        // during this same notify still runs, as it is in the snapshot.
        for (auto& handler : due) {
            handler();
        }
    }

    void subscribe(GDBusConnection* connection, const char* sender, const char* interface,
                   const char* member, const char* path, const char* arg0,
                   GDBusSignalCallback callback) {
        // `this` is passed with no free function; that is valid only because the destructor
        // unsubscribes every id kept here.
        const guint id =
            g_dbus_connection_signal_subscribe(connection, sender, interface, member, path, arg0,
                                               G_DBUS_SIGNAL_FLAGS_NONE, callback, this, nullptr);
        signals.emplace_back(connection, id);
    }

    // Calls a method without starting any service; `done` gets the reply, or null when the
    // call failed, and never runs after the watch has ended.
    void call(GDBusConnection* connection, const char* name, const char* path,
              const char* interface, const char* method, GVariant* parameters,
              const GVariantType* replyType, Reply done) {
        // Allocated for each call and freed by the reply callback. GIO runs that callback once,
        // also when the call is cancelled or times out.
        struct Pending {
            std::weak_ptr<Watch> watch;
            Reply done;
        };
        g_dbus_connection_call(
            connection, name, path, interface, method, parameters, replyType,
            G_DBUS_CALL_FLAGS_NO_AUTO_START, callTimeoutMs, cancellable,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
                auto* bus = G_DBUS_CONNECTION(source);
                // The error is discarded: any failure, cancellation and timeout included, reaches
                // `done` as a null reply.
                VariantPtr reply(g_dbus_connection_call_finish(bus, result, nullptr));
                if (auto watch = pending->watch.lock()) {
                    pending->done(*watch, bus, reply.get());
                }
            },
            new Pending{self, std::move(done)});
    }

    void keep(GDBusConnection* connection) {
        connections.push_back(G_DBUS_CONNECTION(g_object_ref(connection)));
    }

    void watchSystemBus(GDBusConnection* connection) {
        keep(connection);
        subscribe(connection, logindName, managerInterface, "PrepareForSleep", logindPath, nullptr,
                  [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                     GVariant* parameters, gpointer data) {
                      // PrepareForSleep(false) is the wake-up.
                      if (firstBoolean(parameters)) {
                          static_cast<Watch*>(data)->notify(Kind::screensDidSleep);
                      }
                  });
        // With no session id, the look-up by id is skipped and starts with GetSessionByPID.
        lookUpSession(connection, sessionId.empty() ? 1 : 0);
    }

    // Our session, tried in turn: by its id, by this process, then logind's "auto" (the
    // caller's session, else the user's graphical one: what a program started outside the
    // session's own processes, as by a user service, gets).
    void lookUpSession(GDBusConnection* connection, int attempt) {
        GVariant* parameters = nullptr;
        const char* method = "GetSession";
        // attempt 0 → GetSession(id), 1 → GetSessionByPID(pid), 2 → GetSession("auto"), 3 or more
        // → stop. For example, with an empty id and a failing PID look-up, "auto" is tried; if
        // that also fails, attempt 3 ends the chain.
        switch (attempt) {
        case 0:
            parameters = g_variant_new("(s)", sessionId.c_str());
            break;
        case 1:
            method = "GetSessionByPID";
            parameters = g_variant_new("(u)", static_cast<guint32>(::getpid()));
            break;
        case 2:
            parameters = g_variant_new("(s)", "auto");
            break;
        default:
            return; // no logind, or we are in no session: nothing to watch
        }
        call(connection, logindName, logindPath, managerInterface, method, parameters,
             G_VARIANT_TYPE("(o)"), [attempt](Watch& watch, GDBusConnection* bus, GVariant* reply) {
                 if (reply == nullptr) {
                     // Each failure moves on to the next way of finding the session, until the
                     // default case stops.
                     watch.lookUpSession(bus, attempt + 1);
                     return;
                 }
                 const gchar* path = nullptr;
                 // "&o" points into the reply, which is freed after this callback returns;
                 // watchSession uses the path only within this call.
                 g_variant_get(reply, "(&o)", &path);
                 watch.watchSession(bus, path);
             });
    }

    void watchSession(GDBusConnection* connection, const char* path) {
        subscribe(
            connection, logindName, sessionInterface, "Lock", path, nullptr,
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
               gpointer data) { static_cast<Watch*>(data)->notify(Kind::sessionDidResignActive); });
        // The arg0 filter keeps only changes to the Session interface's properties, not to other
        // interfaces on the same object.
        subscribe(connection, logindName, propertiesInterface, "PropertiesChanged", path,
                  sessionInterface,
                  [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                     GVariant* parameters, gpointer data) {
                      // logind sends both properties' new values with the change.
                      if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) {
                          return;
                      }
                      // Child 1 is the dictionary of changed values; the invalidated names in
                      // child 2 are ignored.
                      VariantPtr changed(g_variant_get_child_value(parameters, 1));
                      if (sessionLeftOwner(changed.get())) {
                          static_cast<Watch*>(data)->notify(Kind::sessionDidResignActive);
                      }
                  });
        // Read after subscribing, so that a change while we were finding the session counts.
        call(connection, logindName, path, propertiesInterface, "GetAll",
             g_variant_new("(s)", sessionInterface), G_VARIANT_TYPE("(a{sv})"),
             [](Watch& watch, GDBusConnection*, GVariant* reply) {
                 if (reply == nullptr) {
                     return;
                 }
                 VariantPtr properties(g_variant_get_child_value(reply, 0));
                 // A session that was already inactive or locked when found notifies at once.
                 if (sessionLeftOwner(properties.get())) {
                     watch.notify(Kind::sessionDidResignActive);
                 }
             });
    }

    void watchSessionBus(GDBusConnection* connection) {
        keep(connection);
        // Any owner of these names: the session bus is the user's own.
        for (const auto& locker : screenLockers) {
            // A null sender accepts the signal from whatever process owns the locker's name.
            subscribe(connection, nullptr, locker.name, "ActiveChanged", locker.path, nullptr,
                      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer data) {
                          if (firstBoolean(parameters)) {
                              static_cast<Watch*>(data)->notify(Kind::sessionDidResignActive);
                          }
                      });
        }
        for (const auto& locker : screenLockers) {
            if (!locker.ask) {
                continue;
            }
            // Because calls never auto-start a service, a locker that is not running fails here,
            // the reply is null, and nothing is notified.
            call(connection, locker.name, locker.path, locker.name, "GetActive", nullptr,
                 G_VARIANT_TYPE("(b)"), [](Watch& watch, GDBusConnection*, GVariant* reply) {
                     if (reply != nullptr && firstBoolean(reply)) {
                         watch.notify(Kind::sessionDidResignActive);
                     }
                 });
        }
    }

    std::string sessionId;
    std::weak_ptr<Watch> self;
    // Shared by every call and bus look-up of this watch, so one cancel in the destructor stops
    // them all.
    GCancellable* cancellable = g_cancellable_new();
    std::vector<GDBusConnection*> connections;
    std::vector<std::pair<GDBusConnection*, guint>> signals;
    std::map<int, std::pair<Kind, std::function<void()>>> handlers;
    int nextId = 1;
};

LogindSessionEvents::LogindSessionEvents(GDBusConnection* system, GDBusConnection* session,
                                         std::string sessionId)
    : watch_(std::make_shared<Watch>(std::move(sessionId))) {
    // Must be set before any watching starts: `call` and `add` copy it into their callbacks.
    watch_->self = watch_;
    if (system != nullptr) {
        watch_->watchSystemBus(system);
    }
    if (session != nullptr) {
        watch_->watchSessionBus(session);
    }
}

// Delegates with null buses, so nothing is watched until the g_bus_get replies below arrive.
LogindSessionEvents::LogindSessionEvents()
    : LogindSessionEvents(nullptr, nullptr, [] {
          const char* id = std::getenv("XDG_SESSION_ID");
          return std::string(id != nullptr ? id : "");
      }()) {
    // Both buses are requested together; whichever answers first is watched first.
    for (const GBusType type : {G_BUS_TYPE_SYSTEM, G_BUS_TYPE_SESSION}) {
        g_bus_get(
            type, watch_->cancellable,
            [](GObject*, GAsyncResult* result, gpointer data) {
                const std::unique_ptr<std::pair<std::weak_ptr<Watch>, GBusType>> pending(
                    static_cast<std::pair<std::weak_ptr<Watch>, GBusType>*>(data));
                // The reference from g_bus_get_finish is released below; the watch methods take
                // their own through `keep`.
                GDBusConnection* connection = g_bus_get_finish(result, nullptr);
                if (connection == nullptr) {
                    return; // no such bus: nothing to watch there
                }
                // If the LogindSessionEvents ended before the bus arrived, the connection is
                // released without being watched.
                if (auto watch = pending->first.lock()) {
                    if (pending->second == G_BUS_TYPE_SYSTEM) {
                        watch->watchSystemBus(connection);
                    } else {
                        watch->watchSessionBus(connection);
                    }
                }
                g_object_unref(connection);
            },
            new std::pair<std::weak_ptr<Watch>, GBusType>(watch_, type));
    }
}

// Callbacks hold only weak pointers, so unless one is running at the time, dropping `watch_` ends
// the Watch here.
LogindSessionEvents::~LogindSessionEvents() = default;

std::unique_ptr<Subscription>
LogindSessionEvents::observeScreensDidSleep(std::function<void()> handler) {
    // A handler added after the initial GetAll or GetActive replies have arrived does not hear the
    // state those replies reported; it hears only later signals.
    return watch_->add(Watch::Kind::screensDidSleep, std::move(handler));
}

std::unique_ptr<Subscription>
LogindSessionEvents::observeSessionDidResignActive(std::function<void()> handler) {
    return watch_->add(Watch::Kind::sessionDidResignActive, std::move(handler));
}

} // namespace penwright::linux_platform
