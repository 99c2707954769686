#pragma once

#include "platform/ObserverList.hpp"
#include "platform/Workspace.hpp"
#include "platform/linux/DesktopEntries.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef union _XEvent XEvent;

namespace penwright::linux_platform {

class X11Connection;

// Running applications on an X11 desktop.
//
// The frontmost application: the window in _NET_ACTIVE_WINDOW (kept by the window manager);
// without a window manager, the window with the input focus, climbed up to its top-level. Its
// process is the window's _NET_WM_PID, else the X server's record of the client (XRes).
//
// Names: the application's desktop entry when one matches (DesktopEntries::match with the
// window's WM_CLASS and the process's executable) gives the name (Name) and the bundle
// identifier (the desktop-file id without ".desktop"). Without one, the name is the WM_CLASS
// class, else the process name (/proc/PID/comm), and the bundle identifier is the WM_CLASS
// instance, else the class, else the executable's file name. Penwright itself is always
// "Penwright" / "com.penwright.app".
//
// Activation: root PropertyNotify of _NET_ACTIVE_WINDOW; without a window manager, FocusIn on
// the top-level windows (best effort: each top-level is watched from when it is created).
// Handlers run when the frontmost process changes to another one.
//
// Event masks are per client and window: those this adds to the root are added to whatever
// the connection selected there before. Give it a connection of its own when other code
// replaces masks on the root.
class X11Workspace final : public WorkspaceProviding {
public:
    static constexpr std::string_view penwrightBundleIdentifier = "com.penwright.app";
    static constexpr std::string_view penwrightName = "Penwright";
    // A desktop-entry lookup that finds nothing reads the folders again at most this often.
    static constexpr std::chrono::seconds entriesRefreshInterval{30};

    // `ownProcessId` stands for Penwright's process (this one unless told otherwise).
    explicit X11Workspace(X11Connection& connection, ProcessId ownProcessId = 0);
    ~X11Workspace() override;
    X11Workspace(const X11Workspace&) = delete;
    X11Workspace& operator=(const X11Workspace&) = delete;

    std::optional<RunningApplication> frontmostApplication() override;
    std::optional<RunningApplication> runningApplication(ProcessId pid) override;
    std::string ownBundleIdentifier() override { return std::string(penwrightBundleIdentifier); }
    ProcessId ownProcessId() override { return ownProcessId_; }
    std::unique_ptr<Subscription> observeActivation(std::function<void()> handler) override;

    // The frontmost application's window (its client window), 0 when none.
    unsigned long frontmostWindow();
    // The frontmost application's process, without naming it.
    std::optional<ProcessId> frontmostProcessId();
    // One entry per process with a window on screen (managed windows when a window manager
    // lists them, else the root's viewable children), this process left out.
    std::vector<RunningApplication> windowedApplications();

private:
    struct Front {
        unsigned long window = 0;
        bool fromWindowManager = false; // _NET_ACTIVE_WINDOW, else the input focus
    };
    struct Frontmost {
        std::optional<RunningApplication> application;
    };
    struct Known {
        unsigned long long startTime = 0;
        bool fromWindow = false;
        RunningApplication application;
    };

    Front front();
    // What the application is called, knowing one of its windows when `window` is not 0.
    RunningApplication describe(ProcessId pid, unsigned long window);
    unsigned long windowOf(ProcessId pid);
    const DesktopEntry* desktopEntry(const std::string& instance, const std::string& wmClass,
                                     const std::string& executable);
    void startWatching();
    void watchFocus(unsigned long window);
    void handleEvent(const XEvent& event);
    void activationMayHaveChanged();

    X11Connection& connection_;
    ProcessId ownProcessId_;
    std::optional<DesktopEntries> entries_;
    std::chrono::steady_clock::time_point entriesReadAt_{};
    std::map<ProcessId, Known> known_;
    ObserverList activation_;
    int handlerId_ = 0;
    ProcessId lastFrontmost_ = 0;
    // The frontmost application while watching, until an event may have changed it.
    std::optional<Frontmost> frontmost_;
};

} // namespace penwright::linux_platform
