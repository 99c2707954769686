/*
 * Drives X11WindowFocus through real windows. The fixture builds it from the shared x11
 * connection, workspace and scheduler, and adds a panel window that it maps, raises and activates
 * to take the keyboard, then unmaps. Each test records the active window with
 * rememberActiveWindow, lets the panel take the focus, and calls returnFocus with a callback whose
 * runs it counts. The callback must run later, from the event loop, exactly once, with the
 * remembered window frontmost. This also holds when that window has closed or none was remembered.
 */
#include "platform/linux/X11WindowFocus.hpp"

#include "desktop/DesktopTest.hpp"
#include "desktop/support/FormControls.hpp"
#include "platform/linux/X11ErrorTrap.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace penwright::desktop_test {
namespace {

// Bare and under openbox (see tests/CMakeLists.txt): the picker borrows the keyboard from a
// form and must hand it back before the value is pasted.
class X11WindowFocusDesktop : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Built only after the base SetUp went through, because it needs x11, workspace and
        // scheduler; a skipped test leaves focus null.
        focus = std::make_unique<linux_platform::X11WindowFocus>(*x11, *workspace, *scheduler);
    }
    void TearDown() override {
        // Teardown order: focus goes first, then the panel, and the base teardown runs last.
        focus.reset();
        if (panel != 0) {
            XDestroyWindow(x11->display(), panel);
            // XSync makes the destroy reach the server before the base fixture tears down.
            XSync(x11->display(), False);
        }
        DesktopTest::TearDown();
    }

    // A window of ours standing for the picker, shown and given the keyboard.
    void showPanel() {
        Display* display = x11->display();
        // The panel is created once per test and reused across rounds; later calls only map it
        // again.
        if (panel == 0) {
            panel =
                XCreateSimpleWindow(display, x11->rootWindow(), 300, 300, 520, 430, 0, 0, 0xffffff);
            // InputHint with input True tells a window manager that this window accepts the
            // keyboard focus.
            XWMHints hints{};
            hints.flags = InputHint;
            hints.input = True;
            XSetWMHints(display, panel, &hints);
        }
        XMapRaised(display, panel);
        XSync(display, False);
        // Mapping may complete asynchronously, so activation waits until the server reports the
        // window viewable.
        ASSERT_TRUE(runUntil([&] { return isViewable(panel); }));
        ASSERT_TRUE(activateWindow(display, panel));
        ASSERT_TRUE(runUntil([&] { return workspace->frontmostWindow() == panel; }))
            << "the stand-in panel never became active";
    }
    void hidePanel() {
        XUnmapWindow(x11->display(), panel);
        XSync(x11->display(), False);
    }
    bool isViewable(unsigned long window) {
        // May be called on an already destroyed window; a zero status from XGetWindowAttributes
        // counts as not viewable.
        linux_platform::X11ErrorTrap trap(x11->display());
        XWindowAttributes attributes;
        return XGetWindowAttributes(x11->display(), window, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }

    std::unique_ptr<linux_platform::X11WindowFocus> focus;
    // 0 means no panel yet, so TearDown destroys only a created one.
    unsigned long panel = 0;
};

TEST_F(X11WindowFocusDesktop, TheFormIsActiveAgainWhenTheChoiceRuns) {
    const auto form = launch(Toolkit::qt);
    focusWindow(*form);
    ASSERT_TRUE(runUntil([&] { return workspace->frontmostWindow() == form->windowId(); }));

    // Two rounds check that the same focus object can remember and hand back again after a first
    // hand-back.
    for (int round = 0; round < 2; ++round) {
        focus->rememberActiveWindow();
        EXPECT_EQ(focus->rememberedWindow(), form->windowId());
        showPanel();
        hidePanel();

        int runs = 0;
        unsigned long activeWhenRun = 0;
        const auto asked = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point ran;
        focus->returnFocus([&] {
            ++runs;
            activeWhenRun = workspace->frontmostWindow();
            ran = std::chrono::steady_clock::now();
        });
        // runs is still 0 right after the call, so the callback must be queued, not run
        // synchronously.
        EXPECT_EQ(runs, 0) << "never from inside the call";
        ASSERT_TRUE(runUntil([&] { return runs > 0; }));
        EXPECT_EQ(activeWhenRun, form->windowId());
        // Waiting 0.1 s more shows the callback is not repeated.
        runFor(0.1);
        EXPECT_EQ(runs, 1);
        std::cout << "focus came back after "
                  << std::chrono::duration<double, std::milli>(ran - asked).count() << " ms\n";
    }
}

TEST_F(X11WindowFocusDesktop, AClosedWindowStillLetsTheChoiceRun) {
    auto form = launch(Toolkit::gtk);
    focusWindow(*form);
    ASSERT_TRUE(runUntil([&] { return workspace->frontmostWindow() == form->windowId(); }));
    focus->rememberActiveWindow();
    showPanel();
    hidePanel();
    const unsigned long closed = form->windowId();
    // Dropping the form closes its window, so the remembered window is gone when focus is handed
    // back.
    form.reset();
    ASSERT_TRUE(runUntil([&] { return !isViewable(closed); }));

    int runs = 0;
    focus->returnFocus([&] { ++runs; });
    EXPECT_TRUE(runUntil([&] { return runs > 0; }));
    runFor(0.1);
    EXPECT_EQ(runs, 1);
}

TEST_F(X11WindowFocusDesktop, NothingActiveBeforeRunsTheChoiceOnTheNextTurn) {
    focus->rememberActiveWindow();
    // Openbox, before it has activated any window, keeps the input focus on a window of its own
    // and has no _NET_ACTIVE_WINDOW yet: that one counts as active.
    if (std::getenv("PENWRIGHT_TEST_WM") == nullptr) {
        EXPECT_EQ(focus->rememberedWindow(), 0u);
    }
    int runs = 0;
    focus->returnFocus([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(runUntil([&] { return runs == 1; }));
}

TEST_F(X11WindowFocusDesktop, ASecondHandBackLetsTheFirstChoiceGoAhead) {
    const auto form = launch(Toolkit::qt);
    focusWindow(*form);
    ASSERT_TRUE(runUntil([&] { return workspace->frontmostWindow() == form->windowId(); }));
    focus->rememberActiveWindow();
    showPanel();
    hidePanel();

    int first = 0;
    int second = 0;
    focus->returnFocus([&] { ++first; });
    focus->returnFocus([&] { ++second; });
    // The second returnFocus runs the still pending first callback at once; the second one runs
    // later, with the form in front.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(runUntil([&] { return second == 1; }));
    EXPECT_EQ(workspace->frontmostWindow(), form->windowId());
    EXPECT_EQ(first, 1);
}

} // namespace
} // namespace penwright::desktop_test
