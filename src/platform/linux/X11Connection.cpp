#include "platform/linux/X11Connection.hpp"

#include "platform/linux/X11ErrorTrap.hpp"

#include <X11/Xlib.h>
#include <algorithm>
#include <glib.h>
#include <vector>

namespace penwright::linux_platform {
namespace {

// A GSource that polls the X connection's socket and hands events to the connection.
struct XSource {
    GSource base;
    GPollFD poll;
    X11Connection* connection;
};

gboolean prepare(GSource* source, gint* timeout) {
    *timeout = -1;
    return reinterpret_cast<XSource*>(source)->connection->hasQueuedEvents();
}

// Between prepare() and check() only poll() ran: news on the socket shows in its result, and
// the queue is looked at without a read (a timer's wakeup costs no X calls).
gboolean check(GSource* source) {
    auto* x = reinterpret_cast<XSource*>(source);
    return (x->poll.revents & G_IO_IN) != 0 || x->connection->hasHeldEvents() ||
           XQLength(x->connection->display()) > 0;
}

gboolean dispatch(GSource* source, GSourceFunc, gpointer) {
    reinterpret_cast<XSource*>(source)->connection->dispatchPending();
    return G_SOURCE_CONTINUE;
}

GSourceFuncs xSourceFuncs = {prepare, check, dispatch, nullptr, nullptr, nullptr};

} // namespace

std::unique_ptr<X11Connection> X11Connection::open(GMainContext* context) {
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<X11Connection>(new X11Connection(display, context));
}

X11Connection::X11Connection(::Display* display, GMainContext* context) : display_(display) {
    source_ = g_source_new(&xSourceFuncs, sizeof(XSource));
    auto* x = reinterpret_cast<XSource*>(source_);
    x->connection = this;
    x->poll.fd = ConnectionNumber(display_);
    x->poll.events = G_IO_IN | G_IO_ERR | G_IO_HUP;
    g_source_add_poll(source_, &x->poll);
    g_source_attach(source_, context ? context : g_main_context_get_thread_default());
}

X11Connection::~X11Connection() {
    g_source_destroy(source_);
    g_source_unref(source_);
    XCloseDisplay(display_);
}

unsigned long X11Connection::rootWindow() const {
    return DefaultRootWindow(display_);
}

unsigned long X11Connection::atom(const std::string& name) {
    const auto it = atoms_.find(name);
    if (it != atoms_.end()) {
        return it->second;
    }
    const Atom value = XInternAtom(display_, name.c_str(), False);
    atoms_[name] = value;
    return value;
}

std::string X11Connection::atomName(unsigned long atom) {
    // Another client's TARGETS may name atoms that do not exist: a BadAtom must not end us.
    X11ErrorTrap trap(display_);
    char* name = XGetAtomName(display_, atom);
    if (name == nullptr) {
        return {};
    }
    std::string copy(name);
    XFree(name);
    return copy;
}

struct X11Connection::HeldEvent {
    XEvent event;
    std::vector<int> seen; // handlers that had it during the wait
};

int X11Connection::addHandler(Handler handler, During during) {
    const int id = nextHandler_++;
    handlers_[id] = Registration{std::move(handler), during};
    return id;
}

void X11Connection::removeHandler(int id) {
    handlers_.erase(id);
}

bool X11Connection::offer(XEvent& event, bool waiting, std::vector<int>* seen) {
    // Handlers may add or remove handlers while running; iterate over a snapshot of ids.
    std::vector<int> ids;
    for (const auto& [id, registration] : handlers_) {
        ids.push_back(id);
    }
    for (int id : ids) {
        const auto it = handlers_.find(id);
        if (it == handlers_.end() || (waiting && it->second.during != During::waits)) {
            continue;
        }
        if (!waiting && seen != nullptr &&
            std::find(seen->begin(), seen->end(), id) != seen->end()) {
            continue;
        }
        if (waiting && seen != nullptr) {
            seen->push_back(id);
        }
        // Copied: the handler may remove itself.
        const Handler handler = it->second.handler;
        if (handler(event)) {
            return true;
        }
    }
    return false;
}

bool X11Connection::hasQueuedEvents() {
    if (!held_.empty() || XQLength(display_) > 0) {
        return true;
    }
    // Only waiting for a reply reads the socket ahead of what poll() reports, and what is
    // buffered is requests: without a request since the last look there is nothing to send
    // and nothing read, and the look costs no system call.
    if (NextRequest(display_) == lookedAtRequest_) {
        return false;
    }
    const bool pending = XPending(display_) > 0;
    lookedAtRequest_ = NextRequest(display_);
    return pending;
}

void X11Connection::dispatchPending() {
    while (!held_.empty()) {
        HeldEvent held = std::move(held_.front());
        held_.pop_front();
        offer(held.event, false, &held.seen);
    }
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        offer(event, false, nullptr);
    }
}

void X11Connection::dispatchDuringWait() {
    while (XPending(display_) > 0) {
        HeldEvent held;
        XNextEvent(display_, &held.event);
        if (!offer(held.event, true, &held.seen)) {
            held_.push_back(std::move(held));
        }
    }
}

} // namespace penwright::linux_platform
