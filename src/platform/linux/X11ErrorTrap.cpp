#include "platform/linux/X11ErrorTrap.hpp"

#include <X11/Xlib.h>

namespace penwright::linux_platform {
namespace {

X11ErrorTrap* innermost = nullptr;

} // namespace

int recordX11Error(::Display*, void* event) {
    auto* error = static_cast<XErrorEvent*>(event);
    if (innermost != nullptr && innermost->firstError_ == Success) {
        innermost->firstError_ = error->error_code;
    }
    return 0;
}

namespace {

int handleError(::Display* display, XErrorEvent* event) {
    return recordX11Error(display, event);
}

} // namespace

X11ErrorTrap::X11ErrorTrap(::Display* display) : display_(display), outer_(innermost) {
    // Errors of earlier requests belong to whoever made them.
    XSync(display_, False);
    innermost = this;
    previousHandler_ = reinterpret_cast<int (*)(::Display*, void*)>(XSetErrorHandler(&handleError));
}

X11ErrorTrap::~X11ErrorTrap() {
    XSync(display_, False);
    innermost = outer_;
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previousHandler_));
}

bool X11ErrorTrap::failed() {
    return firstError() != Success;
}

int X11ErrorTrap::firstError() {
    XSync(display_, False);
    return firstError_;
}

} // namespace penwright::linux_platform
