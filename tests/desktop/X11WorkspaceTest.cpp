#include "desktop/DesktopTest.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace penwright::desktop_test {
namespace {

class X11WorkspaceDesktop : public DesktopTest {
protected:
    // What a window manager does: name the active window on the root.
    void setActiveWindow(unsigned long window) {
        Display* display = x11->display();
        const long value = static_cast<long>(window);
        XChangeProperty(display, x11->rootWindow(), x11->atom("_NET_ACTIVE_WINDOW"), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
        XSync(display, False);
    }
    ProcessId frontmostPid() {
        const auto front = workspace->frontmostApplication();
        return front ? front->processIdentifier : 0;
    }
};

TEST_F(X11WorkspaceDesktop, FrontmostIsTheWindowWithTheInputFocus) {
    const auto qt = launch(Toolkit::qt);
    const auto gtk = launch(Toolkit::gtk);
    focusWindow(*qt);
    const auto front = workspace->frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->processIdentifier, qt->pid());
    // Without a desktop entry: the WM_CLASS instance and class Qt derives from the program.
    EXPECT_EQ(front->bundleIdentifier, "penwright_qt_form");
    EXPECT_EQ(front->localizedName, "penwright_qt_form");
    EXPECT_EQ(workspace->frontmostWindow(), qt->windowId());

    focusWindow(*gtk);
    EXPECT_EQ(frontmostPid(), gtk->pid());
    EXPECT_EQ(workspace->runningApplication(gtk->pid()),
              (RunningApplication{gtk->pid(), "Penwright_gtk_form", "penwright_gtk_form"}));
}

TEST_F(X11WorkspaceDesktop, ActiveWindowPropertyWinsOverInputFocus) {
    const auto qt = launch(Toolkit::qt);
    const auto gtk = launch(Toolkit::gtk);
    focusWindow(*qt);
    setActiveWindow(gtk->windowId());
    EXPECT_EQ(frontmostPid(), gtk->pid());
    // A window manager between two windows names none.
    setActiveWindow(0);
    EXPECT_FALSE(workspace->frontmostApplication());

    // One that supports the property and deleted it: nothing is active, whatever has the focus.
    Display* display = x11->display();
    const long supported = static_cast<long>(x11->atom("_NET_ACTIVE_WINDOW"));
    XChangeProperty(display, x11->rootWindow(), x11->atom("_NET_SUPPORTED"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&supported), 1);
    XDeleteProperty(display, x11->rootWindow(), x11->atom("_NET_ACTIVE_WINDOW"));
    XSync(display, False);
    EXPECT_FALSE(workspace->frontmostApplication());
    // Without a window manager the focus tells.
    XDeleteProperty(display, x11->rootWindow(), x11->atom("_NET_SUPPORTED"));
    XSync(display, False);
    EXPECT_EQ(frontmostPid(), qt->pid());
}

TEST_F(X11WorkspaceDesktop, PenwrightAndVanishedProcesses) {
    EXPECT_EQ(workspace->ownProcessId(), ::getpid());
    EXPECT_EQ(workspace->ownBundleIdentifier(), "com.penwright.app");
    EXPECT_EQ(workspace->runningApplication(::getpid()),
              (RunningApplication{::getpid(), "Penwright", "com.penwright.app"}));
    EXPECT_FALSE(workspace->runningApplication(0));
    EXPECT_FALSE(workspace->runningApplication(0x7ffffff0));
    // Nothing has the focus on a fresh display.
    EXPECT_FALSE(workspace->frontmostApplication());
}

TEST_F(X11WorkspaceDesktop, DesktopEntriesNameTheApplications) {
    // session.sh gives every test its own XDG_DATA_HOME.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(dataHome, nullptr);
    const auto folder = std::filesystem::path(dataHome) / "applications";
    std::filesystem::create_directories(folder / "example");
    std::ofstream(folder / "example" / "QtForm.desktop")
        << "[Desktop Entry]\nType=Application\nName=Example Qt Form\n"
           "StartupWMClass=penwright_qt_form\nExec=some-launcher\n";
    std::ofstream(folder / "org.example.GtkForm.desktop")
        << "[Desktop Entry]\nType=Application\nName=Example GTK Form\n"
           "Exec=/opt/forms/penwright_gtk_form --flag\n";
    linux_platform::X11Workspace fresh(*x11);

    const auto qt = launch(Toolkit::qt);
    const auto gtk = launch(Toolkit::gtk);
    EXPECT_EQ(fresh.runningApplication(qt->pid()),
              (RunningApplication{qt->pid(), "Example Qt Form", "example-QtForm"}));
    EXPECT_EQ(fresh.runningApplication(gtk->pid()),
              (RunningApplication{gtk->pid(), "Example GTK Form", "org.example.GtkForm"}));
}

TEST_F(X11WorkspaceDesktop, NamesThatAreNotUtf8AreRepairedBeforeAnyoneStoresThem) {
    const auto qt = launch(Toolkit::qt);
    // Any client may set any bytes as a window's class.
    const char wmClass[] = "form\xff\0Form\xfe";
    XChangeProperty(x11->display(), qt->windowId(), XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(wmClass), sizeof wmClass);
    XSync(x11->display(), False);
    linux_platform::X11Workspace fresh(*x11);
    EXPECT_EQ(fresh.runningApplication(qt->pid()),
              (RunningApplication{qt->pid(), "Form\uFFFD", "form\uFFFD"}));
}

TEST_F(X11WorkspaceDesktop, ActivationIsReportedWhenAnotherApplicationComesToTheFront) {
    const auto qt = launch(Toolkit::qt);
    int activations = 0;
    const auto subscription = workspace->observeActivation([&] { ++activations; });
    // Created after the observation started: watched from its creation on.
    const auto gtk = launch(Toolkit::gtk);

    focusWindow(*qt);
    EXPECT_TRUE(runUntil([&] { return activations == 1; }));
    focusWindow(*gtk);
    EXPECT_TRUE(runUntil([&] { return activations == 2; }));
    // The same application again is no activation.
    focusWindow(*gtk);
    runFor(0.2);
    EXPECT_EQ(activations, 2);

    // With a window manager: the active-window property.
    setActiveWindow(qt->windowId());
    EXPECT_TRUE(runUntil([&] { return activations == 3; }));
    setActiveWindow(0);
    runFor(0.2);
    EXPECT_EQ(activations, 3);
}

// Asked every two seconds by the focus tick: while watching, the answer is kept until the
// window manager names another window, and asking again sends no request.
TEST_F(X11WorkspaceDesktop, WhileWatchingTheFrontIsKeptUntilTheWindowManagerNamesAnother) {
    const auto qt = launch(Toolkit::qt);
    const auto gtk = launch(Toolkit::gtk);
    const auto subscription = workspace->observeActivation([] {});
    setActiveWindow(qt->windowId());
    EXPECT_EQ(frontmostPid(), qt->pid());
    runFor(0.1);
    EXPECT_EQ(frontmostPid(), qt->pid());
    const unsigned long nextRequest = NextRequest(x11->display());
    EXPECT_EQ(frontmostPid(), qt->pid());
    EXPECT_EQ(workspace->frontmostApplication()->bundleIdentifier, "penwright_qt_form");
    EXPECT_EQ(NextRequest(x11->display()), nextRequest) << "answered without asking the server";

    // Its announcement read but not yet dispatched: the server is asked.
    setActiveWindow(gtk->windowId());
    EXPECT_EQ(frontmostPid(), gtk->pid());

    // Another client (a window manager) names another window: seen once dispatched.
    Display* windowManager = XOpenDisplay(nullptr);
    ASSERT_NE(windowManager, nullptr);
    const long value = static_cast<long>(qt->windowId());
    XChangeProperty(windowManager, DefaultRootWindow(windowManager),
                    XInternAtom(windowManager, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(windowManager, False);
    EXPECT_TRUE(runUntil([&] { return frontmostPid() == qt->pid(); }));
    const long none = 0;
    XChangeProperty(windowManager, DefaultRootWindow(windowManager),
                    XInternAtom(windowManager, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&none), 1);
    XSync(windowManager, False);
    XCloseDisplay(windowManager);
    EXPECT_TRUE(runUntil([&] { return frontmostPid() == 0; }));
}

TEST_F(X11WorkspaceDesktop, DroppedSubscriptionsHearNothing) {
    const auto qt = launch(Toolkit::qt);
    const auto gtk = launch(Toolkit::gtk);
    int kept = 0;
    int dropped = 0;
    const auto keep = workspace->observeActivation([&] { ++kept; });
    workspace->observeActivation([&] { ++dropped; });
    focusWindow(*gtk);
    EXPECT_TRUE(runUntil([&] { return kept == 1; }));
    EXPECT_EQ(dropped, 0);
}

} // namespace
} // namespace penwright::desktop_test
