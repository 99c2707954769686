#pragma once

#include "app/SessionEventsObserving.hpp"

#include <memory>
#include <string>

typedef struct _GDBusConnection GDBusConnection;

namespace penwright::linux_platform {

// Screen sleep and session changes as the desktop reports them over D-Bus: on the system bus
// logind's PrepareForSleep(true) (screens did sleep), and our own login session's Lock signal,
// Active turning false (another user switched in) or LockedHint turning true (session did
// resign active); on the session bus the screen locker's ActiveChanged(true), from either
// org.freedesktop.ScreenSaver or org.gnome.ScreenSaver (session did resign active: the session
// went to its lock screen). A bus, logind, session or screen locker that is missing is
// watched no further and reports nothing.
//
// Construct, observe and drop on the main thread: GDBus delivers the signals on the main
// context that was the thread's default when the watch began.
class LogindSessionEvents final : public SessionEventsObserving {
public:
    // Watches the desktop's own buses, connected in the background so that a bus that does not
    // answer never holds up the start. Our session is $XDG_SESSION_ID's, else this process's.
    LogindSessionEvents();
    // Watches these connections (either may be null: nothing is watched there). `sessionId`
    // names our logind session; empty: the session this process belongs to.
    LogindSessionEvents(GDBusConnection* system, GDBusConnection* session, std::string sessionId);
    ~LogindSessionEvents() override;
    LogindSessionEvents(const LogindSessionEvents&) = delete;
    LogindSessionEvents& operator=(const LogindSessionEvents&) = delete;

    std::unique_ptr<Subscription> observeScreensDidSleep(std::function<void()> handler) override;
    std::unique_ptr<Subscription>
    observeSessionDidResignActive(std::function<void()> handler) override;

private:
    struct Watch;
    std::shared_ptr<Watch> watch_;
};

} // namespace penwright::linux_platform
