#pragma once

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
    int addHandler(Handler handler);
    void removeHandler(int id);

    // Reads and dispatches whatever events are queued (also called by the main loop).
    void dispatchPending();

private:
    X11Connection(::Display* display, GMainContext* context);

    ::Display* display_;
    GSource* source_ = nullptr;
    std::map<int, Handler> handlers_;
    std::map<std::string, unsigned long> atoms_;
    int nextHandler_ = 1;
};

} // namespace penwright::linux_platform
