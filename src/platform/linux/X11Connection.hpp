#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;
typedef struct _GMainContext GMainContext;
typedef struct _GSource GSource;

namespace penwright::linux_platform {

// One connection to the X server, serviced by the GLib main loop: every event that arrives is
// offered to the registered handlers in registration order.
class X11Connection {
public:
    // Absent when no display can be opened ($DISPLAY unset or refused).
    static std::unique_ptr<X11Connection> open(GMainContext* context = nullptr);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    ::Display* display() const { return display_; }
    unsigned long rootWindow() const;
    unsigned long atom(const std::string& name);
    // The atom's name; empty when the server knows no such atom.
    std::string atomName(unsigned long atom);

    // A handler answers true when it consumed the event.
    using Handler = std::function<bool(XEvent&)>;
    // Whether a handler also runs while code blocks waiting for the server (a clipboard read):
    // only the selection protocol's own handlers must; anything that reaches the application
    // (a shortcut, an activation) waits for the main loop, so no handler runs inside another.
    enum class During { mainLoopOnly, waits };
    int addHandler(Handler handler, During during = During::mainLoopOnly);
    void removeHandler(int id);

    // Reads and dispatches whatever events are queued, to every handler (the main loop, and
    // threads that own their connection).
    void dispatchPending();
    // Inside a blocking wait: events go only to handlers that run during waits; the others see
    // them when the main loop next dispatches, in order.
    void dispatchDuringWait();
    bool hasHeldEvents() const { return !held_.empty(); }
    // Whether events wait for dispatching (the main loop's question before it sleeps); sends
    // whatever requests are buffered.
    bool hasQueuedEvents();

private:
    X11Connection(::Display* display, GMainContext* context);

    struct Registration {
        Handler handler;
        During during;
    };
    struct HeldEvent;
    // Offers `event` to the handlers allowed now, skipping those in `seen`; true when consumed.
    bool offer(XEvent& event, bool waiting, std::vector<int>* seen);

    ::Display* display_;
    GSource* source_ = nullptr;
    std::map<int, Registration> handlers_;
    std::deque<HeldEvent> held_;
    std::map<std::string, unsigned long> atoms_;
    int nextHandler_ = 1;
    unsigned long lookedAtRequest_ = 0; // NextRequest() when the connection was last read
};

} // namespace penwright::linux_platform
