/*
 * Sets or clears the skip-taskbar and skip-pager states of one window. A mapped window's state
 * change is asked of the window manager by a client message, while an unmapped window's
 * _NET_WM_STATE property is rewritten directly.
 */
#include "platform/linux/X11WindowHints.hpp"

#include "platform/linux/X11Connection.hpp"
#include "platform/linux/X11ErrorTrap.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <vector>

namespace penwright::linux_platform {

void setSkipTaskbar(X11Connection& connection, unsigned long window, bool skip) {
    ::Display* display = connection.display();
    X11ErrorTrap trap(display); // the window may be gone
    const Atom state = connection.atom("_NET_WM_STATE");
    const Atom skipTaskbar = connection.atom("_NET_WM_STATE_SKIP_TASKBAR");
    const Atom skipPager = connection.atom("_NET_WM_STATE_SKIP_PAGER");

    XWindowAttributes attributes{};
    // A window whose attributes cannot be read counts as unmapped and takes the property path,
    // whose errors the trap absorbs.
    const bool mapped = XGetWindowAttributes(display, window, &attributes) != 0 &&
                        attributes.map_state != IsUnmapped;
    if (mapped) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = state;
        event.xclient.format = 32;
        event.xclient.data.l[0] = skip ? 1 : 0; // _NET_WM_STATE_ADD / _REMOVE
        event.xclient.data.l[1] = static_cast<long>(skipTaskbar);
        // Both states go in one message, as the first and second property of the request.
        event.xclient.data.l[2] = static_cast<long>(skipPager);
        event.xclient.data.l[3] = 1; // a normal application
        XSendEvent(display, connection.rootWindow(), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        // Read, edit and write the state the window will be mapped with.
        std::vector<Atom> states;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Reads at most 64 atoms, the length being in 32-bit units. A failed read leaves states
        // empty.
        if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format,
                               &count, &after, &data) == Success &&
            data != nullptr) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            states.assign(atoms, atoms + count);
        }
        if (data != nullptr) {
            XFree(data);
        }
        // Both atoms are removed first, so setting skip again never lists either one twice.
        std::erase_if(states, [&](Atom a) { return a == skipTaskbar || a == skipPager; });
        if (skip) {
            states.push_back(skipTaskbar);
            states.push_back(skipPager);
        }
        // The property is written even when the list ends up empty, replacing what was there.
        XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states.data()),
                        static_cast<int>(states.size()));
    }
    // Flushes so the request is sent now rather than with the next round trip.
    XFlush(display);
}

} // namespace penwright::linux_platform
