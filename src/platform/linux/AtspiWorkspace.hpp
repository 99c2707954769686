#pragma once

#include "platform/ObserverList.hpp"
#include "platform/Scheduling.hpp"
#include "platform/Workspace.hpp"
#include "platform/linux/AtspiProcesses.hpp"
#include "platform/linux/DesktopEntries.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

typedef struct _AtspiEvent AtspiEvent;

namespace penwright::linux_platform {

class AtspiEventStream;
class GlibScheduler;

// Running applications where the window system says nothing about them (native Wayland
// windows): what the accessibility bus reports instead.
//
// The frontmost application: the process of the control that last gained focus, or of the
// window that last became active (window:activate, or its ACTIVE state turning on, where the
// toolkit reports either). When the front process's last active window deactivates and no
// other takes over, nothing is in front: an application the bus does not show may have the
// keyboard, and guessing would fill a window in the background. Before any such event, one
// look for the single application with an ACTIVE window stands in. Processes come from the bus
// daemon, which never waits on an application. Only two reads reach applications: the role of
// an object whose ACTIVE state changed (once per object, right after it sent the event), and
// that start-up look; both are bounded by libatspi's call timeout, and Penwright's own objects
// are never asked.
//
// Names: the application's desktop entry when one matches the process's executable
// (DesktopEntries::match) gives the name and the bundle identifier. Without one, the name is
// the process name (/proc/PID/comm; the executable's name where that is cut off) and the
// bundle identifier the executable's file name;
// where /proc says nothing, the AT-SPI application name stands in for both. Penwright itself
// is always "Penwright" / "com.penwright.app".
//
// Activation: handlers run from the main loop (never inside libatspi's dispatch) when the
// frontmost process changes to another one.
class AtspiWorkspace final : public WorkspaceProviding {
public:
    static constexpr std::string_view penwrightBundleIdentifier = "com.penwright.app";
    static constexpr std::string_view penwrightName = "Penwright";
    // A desktop-entry lookup that finds nothing reads the folders again at most this often.
    static constexpr std::chrono::seconds entriesRefreshInterval{30};
    // With nothing known in front and no event since, look again at most this often.
    static constexpr std::chrono::seconds relookInterval{2};

    // Make it after the AtspiAccessibility that sets libatspi up on the scheduler's loop.
    // `ownProcessId` stands for Penwright's process (this one unless told otherwise).
    explicit AtspiWorkspace(GlibScheduler& scheduler, ProcessId ownProcessId = 0);
    ~AtspiWorkspace() override;
    AtspiWorkspace(const AtspiWorkspace&) = delete;
    AtspiWorkspace& operator=(const AtspiWorkspace&) = delete;

    std::optional<RunningApplication> frontmostApplication() override;
    std::optional<RunningApplication> runningApplication(ProcessId pid) override;
    std::string ownBundleIdentifier() override { return std::string(penwrightBundleIdentifier); }
    ProcessId ownProcessId() override { return ownProcessId_; }
    std::unique_ptr<Subscription> observeActivation(std::function<void()> handler) override;

    // The frontmost application's process, without naming it.
    std::optional<ProcessId> frontmostProcessId();

private:
    struct Known {
        unsigned long long startTime = 0;
        RunningApplication application;
    };

    void handle(const AtspiEvent& event);
    void cameToFront(ProcessId pid);
    std::optional<ProcessId> lookForActiveWindow();
    RunningApplication describe(ProcessId pid);
    std::optional<std::string> applicationName(ProcessId pid);
    const DesktopEntry* desktopEntry(const std::string& executable);
    void notifyLater();

    GlibScheduler& scheduler_;
    ProcessId ownProcessId_;
    AtspiProcesses processes_;
    std::optional<ProcessId> front_;
    // Windows with the ACTIVE state as events told, by bus name and path, with their process.
    std::map<std::string, ProcessId> activeWindows_;
    bool eventSeen_ = false;
    std::chrono::steady_clock::time_point lastLook_{};
    bool looked_ = false;
    std::optional<DesktopEntries> entries_;
    std::chrono::steady_clock::time_point entriesReadAt_{};
    std::map<ProcessId, Known> known_;
    ObserverList activation_;
    TimerId pendingNotice_ = 0;
    ProcessId lastReported_ = 0;
    std::unique_ptr<AtspiEventStream> events_;
};

} // namespace penwright::linux_platform
