#include "platform/linux/X11ErrorTrap.hpp"

#include <X11/Xlib.h>
#include <algorithm>
#include <mutex>
#include <vector>

namespace penwright::linux_platform {

int recordX11Error(::Display* display, void* event);

namespace {

// Xlib's error handler is one per process while each display is used by one thread: the live
// traps of all displays, innermost last, and the handler that was there before ours.
struct TrapRegistry {
    std::mutex mutex;
    std::vector<X11ErrorTrap*> traps;
    XErrorHandler previous = nullptr;
};

TrapRegistry& registry() {
    static TrapRegistry instance;
    return instance;
}

int handleError(::Display* display, XErrorEvent* event) {
    return recordX11Error(display, event);
}

} // namespace

int recordX11Error(::Display* display, void* event) {
    auto* error = static_cast<XErrorEvent*>(event);
    TrapRegistry& r = registry();
    XErrorHandler previous = nullptr;
    {
        const std::lock_guard lock(r.mutex);
        const auto trap =
            std::find_if(r.traps.rbegin(), r.traps.rend(),
                         [display](const X11ErrorTrap* t) { return t->display_ == display; });
        if (trap != r.traps.rend()) {
            if ((*trap)->firstError_ == Success) {
                (*trap)->firstError_ = error->error_code;
            }
            return 0;
        }
        previous = r.previous;
    }
    return previous != nullptr ? previous(display, error) : 0;
}

X11ErrorTrap::X11ErrorTrap(::Display* display) : display_(display) {
    // Errors of earlier requests belong to whoever made them.
    XSync(display_, False);
    TrapRegistry& r = registry();
    const std::lock_guard lock(r.mutex);
    // Installed for good, not swapped per trap: a trap ending on one thread must not take the
    // handler away from a trap still alive on another. Someone else's later handler is chained.
    XErrorHandler replaced = XSetErrorHandler(&handleError);
    if (replaced != &handleError) {
        r.previous = replaced;
    }
    r.traps.push_back(this);
}

X11ErrorTrap::~X11ErrorTrap() {
    XSync(display_, False);
    TrapRegistry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.traps.erase(std::find(r.traps.begin(), r.traps.end(), this));
}

bool X11ErrorTrap::failed() {
    return firstError() != Success;
}

int X11ErrorTrap::firstError() {
    XSync(display_, False);
    TrapRegistry& r = registry();
    const std::lock_guard lock(r.mutex);
    return firstError_;
}

} // namespace penwright::linux_platform
