/*
 * Locates a form application's window and controls, through the accessibility interface and
 * through Xlib. formWindow reads the application's main-window attribute, and controlAt searches
 * breadth-first from that window for a text, secure-text or check box element whose frame holds a
 * point. shownWindowOf scans the X top-level windows and their children for the largest viewable
 * window that carries the process's _NET_WM_PID. activateWindow brings a window forward, either by
 * asking the window manager or, when none announces itself, directly. singleProperty reads the
 * one-item X properties that both of these rely on.
 */
#include "desktop/support/FormControls.hpp"

#include <X11/Xlib.h>
#include <chrono>
#include <deque>
#include <optional>
#include <thread>

namespace penwright::desktop_test {

// Null when the application is not on the bus yet, or when its main-window attribute is absent or
// holds something other than an element.
Element formWindow(AccessibilityProviding& accessibility, const FormApp& app) {
    const Element application = accessibility.applicationElement(app.pid());
    if (!application) {
        return nullptr;
    }
    const auto window = accessibility.attribute(application, AXAttribute::mainWindow);
    const auto* element = window ? std::get_if<Element>(&*window) : nullptr;
    return element != nullptr ? *element : nullptr;
}

// A breadth-first walk over the children attributes that looks at no more than 2000 elements.
// Elements that do not match still have their children queued. The frame test is half-open: a
// frame from x 10 to 110 holds 10 but not 110. A null formWindow ends the loop at once.
Element controlAt(AccessibilityProviding& accessibility, const FormApp& app, double x, double y) {
    std::deque<Element> queue{formWindow(accessibility, app)};
    std::size_t visited = 0;
    while (!queue.empty() && queue.front() && visited++ < 2000) {
        const Element element = queue.front();
        queue.pop_front();
        const auto role = accessibility.attribute(element, AXAttribute::role);
        const auto* name = role ? std::get_if<std::string>(&*role) : nullptr;
        if (name != nullptr &&
            (*name == "AXTextField" || *name == "AXSecureTextField" || *name == "AXCheckBox")) {
            const auto frame = accessibility.frame(element);
            if (frame && x >= frame->minX() && x < frame->maxX() && y >= frame->minY() &&
                y < frame->maxY()) {
                return element;
            }
        }
        const auto children = accessibility.attribute(element, AXAttribute::children);
        if (const auto* list = children ? std::get_if<std::vector<Element>>(&*children) : nullptr) {
            queue.insert(queue.end(), list->begin(), list->end());
        }
    }
    return nullptr;
}

// The result of activateWindow is dropped here.
void focusWindow(::Display* display, const FormApp& app) {
    activateWindow(display, app.windowId());
}

namespace {

// A property holding one 32-bit item (a window, a process id); absent when unset.
std::optional<unsigned long> singleProperty(::Display* display, Window window, const char* name) {
    // Asks for one item only (length 1, no delete). Xlib hands back format-32 data as longs, which
    // is why the data is read as an unsigned long.
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> value;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1) {
        value = *reinterpret_cast<unsigned long*>(data);
    }
    // Freed whenever Xlib allocated it, even when the format or the count did not match.
    if (data != nullptr) {
        XFree(data);
    }
    return value;
}

} // namespace

// Examines the root's children and their children: only windows at depth 0 are queued with
// children to look at. Windows that are not viewable are skipped together with their subtrees, and
// a matching window is not searched further. Among matches, the larger width times height wins and
// ties keep the first; for example, 1000×800 replaces an earlier 200×100.
unsigned long shownWindowOf(::Display* display, pid_t pid) {
    std::deque<std::pair<Window, int>> queue{{DefaultRootWindow(display), 0}};
    unsigned long found = 0;
    long foundArea = 0;
    while (!queue.empty()) {
        const auto [window, depth] = queue.front();
        queue.pop_front();
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // XQueryTree returns 0 on failure and leaves nothing to free.
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
            continue;
        }
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
                attributes.map_state != IsViewable) {
                continue;
            }
            // The product is taken in long, so the multiplication is not done in int.
            const long area = static_cast<long>(attributes.width) * attributes.height;
            if (singleProperty(display, children[i], "_NET_WM_PID") ==
                    static_cast<unsigned long>(pid) &&
                area > foundArea) {
                found = children[i];
                foundArea = area;
            } else if (depth < 1) {
                // A window manager's frame holds the client one level down.
                queue.emplace_back(children[i], depth + 1);
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    return found;
}

// A window manager that follows EWMH names itself through _NET_SUPPORTING_WM_CHECK on the root.
// Without it, the window is raised and focused directly, and true is returned without any check.
bool activateWindow(::Display* display, unsigned long window) {
    const Window root = DefaultRootWindow(display);
    if (!singleProperty(display, root, "_NET_SUPPORTING_WM_CHECK")) {
        XRaiseWindow(display, window);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        return true;
    }
    // As a pager asks for it (source 2), so that no focus-stealing rule refuses.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    // The message goes to the root with both substructure masks, which is how EWMH has client
    // messages reach the window manager.
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
    // Polls every 10 ms for up to 5 s. An unset property compares unequal, so the wait goes on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (singleProperty(display, root, "_NET_ACTIVE_WINDOW") == window) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace penwright::desktop_test
