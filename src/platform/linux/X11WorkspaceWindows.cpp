/*
 * Answers questions about other clients' windows with raw Xlib and XRes requests. A window found
 * through focus is climbed to its top-level with topLevel, descended through any frame to the
 * client with clientWindow, then named with wmClass and tied to a process with processId. Each
 * exported function holds an X11ErrorTrap, directly or through cardinalItems, and falls back to an
 * empty, absent, 0 or false result. TreeQuery owns the children array that XQueryTree allocates.
 */
#include "platform/linux/X11WorkspaceWindows.hpp"

#include "platform/linux/X11ErrorTrap.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

namespace penwright::linux_platform::x11_windows {
namespace {

// XQueryTree's children array is released with XFree when the query goes out of scope, including
// on early returns. When ok is false, children may stay null and count 0, so loops check ok first.
struct TreeQuery {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    bool ok = false;

    TreeQuery(Display* display, Window window) {
        ok = XQueryTree(display, window, &root, &parent, &children, &count) != 0;
    }
    ~TreeQuery() {
        if (children != nullptr) {
            XFree(children);
        }
    }
    TreeQuery(const TreeQuery&) = delete;
    TreeQuery& operator=(const TreeQuery&) = delete;
};

// Asking for zero items checks only whether the property exists. The server reports type None for
// an absent property.
bool hasProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType,
                                          &type, &format, &count, &after, &data);
    if (data != nullptr) {
        XFree(data);
    }
    return status == Success && type != None;
}

// WM_STATE is set by a window manager on the clients it manages, and _NET_WM_PID is set by many
// clients themselves. Either one marks the application's own window rather than a frame.
bool isClient(Display* display, Window window) {
    return hasProperty(display, window, XInternAtom(display, "WM_STATE", False)) ||
           hasProperty(display, window, XInternAtom(display, "_NET_WM_PID", False));
}

// The first `limit` 32-bit items of a property; none when it is missing or of another format.
std::vector<unsigned long> cardinalItems(Display* display, unsigned long window,
                                         const std::string& property, long limit) {
    X11ErrorTrap trap(display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(display, property.c_str(), False);
    const int status = XGetWindowProperty(display, window, atom, 0, limit, False, AnyPropertyType,
                                          &type, &format, &count, &after, &data);
    std::vector<unsigned long> values;
    // Properties in 8- or 16-bit format, such as strings, give an empty result rather than misread
    // bytes. count is in items, not bytes.
    if (status == Success && data != nullptr && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* items = reinterpret_cast<unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return values;
}

} // namespace

std::optional<unsigned long> cardinal(Display* display, unsigned long window,
                                      const std::string& property) {
    // A length of 1 means one 32-bit unit, so at most one item comes back.
    const auto values = cardinalItems(display, window, property, 1);
    if (values.empty()) {
        return std::nullopt;
    }
    return values.front();
}

std::vector<unsigned long> cardinals(Display* display, unsigned long window,
                                     const std::string& property) {
    // Up to 4096 values: more windows than any desktop holds.
    return cardinalItems(display, window, property, 4096);
}

// Both strings are copied before XFree. A missing half becomes "", and only a missing WM_CLASS
// property gives nullopt.
std::optional<std::pair<std::string, std::string>> wmClass(Display* display, unsigned long window) {
    X11ErrorTrap trap(display);
    XClassHint hint{nullptr, nullptr};
    if (XGetClassHint(display, window, &hint) == 0) {
        return std::nullopt;
    }
    std::pair<std::string, std::string> result{hint.res_name != nullptr ? hint.res_name : "",
                                               hint.res_class != nullptr ? hint.res_class : ""};
    if (hint.res_name != nullptr) {
        XFree(hint.res_name);
    }
    if (hint.res_class != nullptr) {
        XFree(hint.res_class);
    }
    return result;
}

unsigned long topLevel(Display* display, unsigned long window) {
    X11ErrorTrap trap(display);
    Window current = window;
    // Window trees are shallow; the bound only guards against a server answering nonsense.
    for (int depth = 0; depth < 64 && current != 0; ++depth) {
        TreeQuery query(display, current);
        if (!query.ok) {
            return 0;
        }
        // Only the starting window can be the root, because the loop returns once the parent is
        // the root. So asking about the root gives 0.
        if (current == query.root) {
            return 0;
        }
        // For example, client C inside frame F, a child of root R: C's parent F is not R, so
        // current becomes F. F's parent is R, so F is returned.
        if (query.parent == query.root) {
            return current;
        }
        current = query.parent;
    }
    return 0;
}

unsigned long clientWindow(Display* display, unsigned long topLevelWindow) {
    X11ErrorTrap trap(display);
    if (isClient(display, topLevelWindow)) {
        return topLevelWindow;
    }
    // Breadth first through a frame's few levels.
    std::vector<Window> level{topLevelWindow};
    // Looks only three levels below the top-level. Breadth first means the shallowest client wins,
    // and within one level the first in XQueryTree's order wins. When none is found, the top-level
    // itself is returned, so the result is never 0 for a nonzero input.
    for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
        std::vector<Window> next;
        for (const Window window : level) {
            TreeQuery query(display, window);
            for (unsigned int i = 0; query.ok && i < query.count; ++i) {
                if (isClient(display, query.children[i])) {
                    return query.children[i];
                }
                next.push_back(query.children[i]);
            }
        }
        level = std::move(next);
    }
    return topLevelWindow;
}

std::optional<int> processId(Display* display, unsigned long window) {
    // A _NET_WM_PID of 0 is treated as missing and falls through to XRes.
    if (const auto pid = cardinal(display, window, "_NET_WM_PID"); pid && *pid > 0) {
        return static_cast<int>(*pid);
    }
    X11ErrorTrap trap(display);
    int eventBase = 0;
    int errorBase = 0;
    int major = 1;
    int minor = 2;
    // Client-ID queries need XRes 1.2, so older servers give no process.
    if (!XResQueryExtension(display, &eventBase, &errorBase) ||
        XResQueryVersion(display, &major, &minor) == 0 || (major == 1 && minor < 2)) {
        return std::nullopt;
    }
    // One spec with only the PID mask asks for the owning client's process ID alone.
    XResClientIdSpec query{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    if (XResQueryClientIds(display, 1, &query, &count, &values) != Success) {
        return std::nullopt;
    }
    std::optional<int> result;
    // The first positive PID wins, and any others are ignored.
    for (long i = 0; i < count && !result; ++i) {
        if (XResGetClientIdType(&values[i]) == XRES_CLIENT_ID_PID) {
            const pid_t pid = XResGetClientPid(&values[i]);
            if (pid > 0) {
                result = static_cast<int>(pid);
            }
        }
    }
    XResClientIdsDestroy(count, values);
    return result;
}

std::vector<unsigned long> topLevels(Display* display) {
    X11ErrorTrap trap(display);
    // A failed query gives an empty list.
    TreeQuery query(display, DefaultRootWindow(display));
    std::vector<unsigned long> windows;
    for (unsigned int i = 0; query.ok && i < query.count; ++i) {
        windows.push_back(query.children[i]);
    }
    return windows;
}

bool isViewable(Display* display, unsigned long window) {
    X11ErrorTrap trap(display);
    XWindowAttributes attributes;
    // trap.failed() keeps a trapped error from a vanished window from passing uninitialised
    // attributes through.
    return XGetWindowAttributes(display, window, &attributes) != 0 && !trap.failed() &&
           attributes.map_state == IsViewable;
}

} // namespace penwright::linux_platform::x11_windows
