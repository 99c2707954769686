#include "platform/linux/X11WindowHints.hpp"

#include "desktop/DesktopTest.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace penwright::desktop_test {
namespace {

// Bare and under openbox (see tests/CMakeLists.txt): before the window is shown the state is
// written on the window; once it is shown the window manager is asked (bare, nobody answers:
// nothing may break).
class X11WindowHintsDesktop : public DesktopTest {
protected:
    std::vector<Atom> states(Window window) {
        Display* display = x11->display();
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::vector<Atom> atoms;
        if (XGetWindowProperty(display, window, x11->atom("_NET_WM_STATE"), 0, 64, False, XA_ATOM,
                               &type, &format, &count, &after, &data) == Success &&
            data != nullptr) {
            const auto* list = reinterpret_cast<const Atom*>(data);
            atoms.assign(list, list + count);
        }
        if (data != nullptr) {
            XFree(data);
        }
        return atoms;
    }
    bool skipsTaskbar(Window window) {
        const auto list = states(window);
        return std::find(list.begin(), list.end(), x11->atom("_NET_WM_STATE_SKIP_TASKBAR")) !=
               list.end();
    }
    bool windowManagerRuns() {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(x11->display(), x11->rootWindow(), x11->atom("_NET_SUPPORTING_WM_CHECK"),
                           0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data);
        if (data != nullptr) {
            XFree(data);
        }
        return count > 0;
    }
};

TEST_F(X11WindowHintsDesktop, TheTaskbarChoiceHoldsBeforeAndAfterTheWindowIsShown) {
    Display* display = x11->display();
    const Window window =
        XCreateSimpleWindow(display, x11->rootWindow(), 10, 10, 200, 100, 0, 0, 0xffffff);
    // A state of the window's own must survive our edits.
    const Atom above = x11->atom("_NET_WM_STATE_ABOVE");
    XChangeProperty(display, window, x11->atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&above), 1);

    linux_platform::setSkipTaskbar(*x11, window, true);
    EXPECT_TRUE(skipsTaskbar(window));
    linux_platform::setSkipTaskbar(*x11, window, false);
    EXPECT_FALSE(skipsTaskbar(window));
    linux_platform::setSkipTaskbar(*x11, window, true);
    const auto unmapped = states(window);
    EXPECT_NE(std::find(unmapped.begin(), unmapped.end(), above), unmapped.end());

    XMapWindow(display, window);
    XSync(display, False);
    if (!windowManagerRuns()) {
        // Nobody keeps the state of a shown window: the request must simply do no harm.
        linux_platform::setSkipTaskbar(*x11, window, false);
        XSync(display, False);
        XDestroyWindow(display, window);
        return;
    }
    // The window manager maps the window once it has read its state; until then a request
    // about the window can cross its reading of the property.
    ASSERT_TRUE(runUntil([&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, window, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }));
    EXPECT_TRUE(runUntil([&] { return skipsTaskbar(window); }))
        << "the window manager took over the state it was mapped with";
    linux_platform::setSkipTaskbar(*x11, window, false);
    EXPECT_TRUE(runUntil([&] { return !skipsTaskbar(window); }))
        << "the window manager was asked to list the window again";
    linux_platform::setSkipTaskbar(*x11, window, true);
    EXPECT_TRUE(runUntil([&] { return skipsTaskbar(window); }));
    XDestroyWindow(display, window);
}

} // namespace
} // namespace penwright::desktop_test
