#include "platform/linux/X11UserInput.hpp"

#include "platform/linux/X11Connection.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace penwright::linux_platform {
namespace {

// Buttons 4 to 7 are the scroll wheel's steps.
bool isScroll(int button) {
    return button >= 4 && button <= 7;
}

void selectRawPresses(::Display* display, ::Window root, bool on) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (on) {
        XISetMask(bits, XI_RawKeyPress);
        XISetMask(bits, XI_RawButtonPress);
    }
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    XISelectEvents(display, root, &mask, 1);
    XFlush(display);
}

} // namespace

std::unique_ptr<X11UserInput> X11UserInput::open(X11Connection& connection, Scheduling& scheduler) {
    ::Display* display = connection.display();
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError)) {
        return nullptr;
    }
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(display, &major, &minor) != Success || major < 2 ||
        (major == 2 && minor < 2)) {
        return nullptr;
    }
    return std::unique_ptr<X11UserInput>(new X11UserInput(connection, scheduler, opcode));
}

X11UserInput::X11UserInput(X11Connection& connection, Scheduling& scheduler, int opcode)
    : connection_(connection), scheduler_(scheduler), opcode_(opcode) {
    // Also inside blocking waits (a clipboard read): an event's data is readable only until the
    // next event is taken, and the time noted is when the press came, not when the wait ended.
    // Noting a time reaches nothing else.
    handlerId_ = connection_.addHandler(
        [this](XEvent& event) {
            if (event.type != GenericEvent || event.xcookie.extension != opcode_) {
                return false;
            }
            const int type = event.xcookie.evtype;
            if (type != XI_RawKeyPress && type != XI_RawButtonPress) {
                return false;
            }
            ::Display* display = connection_.display();
            if (!XGetEventData(display, &event.xcookie)) {
                return true; // its data is gone: which button it was cannot be told
            }
            const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
            if (type == XI_RawKeyPress || !isScroll(raw->detail)) {
                last_ = scheduler_.elapsedSeconds();
            }
            XFreeEventData(display, &event.xcookie);
            return true;
        },
        X11Connection::During::waits);
    selectRawPresses(connection_.display(), connection_.rootWindow(), true);
}

X11UserInput::~X11UserInput() {
    selectRawPresses(connection_.display(), connection_.rootWindow(), false);
    connection_.removeHandler(handlerId_);
}

} // namespace penwright::linux_platform
