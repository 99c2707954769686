#pragma once

#include "platform/Accessibility.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>

typedef struct _AtspiAccessible AtspiAccessible;
typedef struct _AtspiEvent AtspiEvent;

namespace penwright::linux_platform {

class AtspiProcesses;

// Knows which control has keyboard focus anywhere on the desktop. AT-SPI has no such query:
// focus events name the newly focused control, and when none has been seen (at start-up, after
// a window change that named nothing) one walk looks for a focused object in the active
// windows (a search, where the application answers one: AtspiFocusSearch.hpp). Objects of
// Penwright's own process are never queried.
//
// Toolkits can be late or wrong about losing focus: Qt without a window manager may keep its
// window ACTIVE and its control FOCUSED long after another application took the input focus.
// When told which process is in front (the window system knows), the tracker trusts that over
// the toolkits: a control of another accessible application is not the focused one, and the
// walk looks in the front application only. A front process that no accessible application
// has (a sandboxed one, say, whose window names a process id of its own namespace) is ignored.
class AtspiFocusTracker {
public:
    using FrontmostProcess = std::function<std::optional<ProcessId>()>;

    // Bounds of one walk.
    static constexpr std::size_t maxVisitedObjects = 4000;
    static constexpr int maxChildrenPerObject = 500;
    static constexpr int maxWindowsPerApplication = 50;
    // Controls checked in one read while events keep naming newer ones.
    static constexpr int maxChecksPerRead = 3;
    // With nothing known, walk again at most this often.
    static constexpr std::chrono::seconds rewalkInterval{2};

    AtspiFocusTracker(AtspiProcesses& processes, ProcessId ownProcessId);

    void setFrontmostProcess(FrontmostProcess frontmost) { frontmost_ = std::move(frontmost); }

    // Events "object:state-changed:focused", "window:activate" and "window:deactivate".
    void handle(const AtspiEvent& event);
    // The focused control; null when there is none, or when it belongs to Penwright.
    Element focused();

private:
    // The front process when an accessible application has it.
    std::optional<ProcessId> accessibleFront();
    Element walk(std::optional<ProcessId> front);
    Element searchWindow(AtspiAccessible* window, std::size_t& budget);

    AtspiProcesses& processes_;
    ProcessId ownProcessId_;
    FrontmostProcess frontmost_;
    Element focused_;
    bool ownWindowFocused_ = false;
    bool needsWalk_ = true;
    std::chrono::steady_clock::time_point lastWalk_{};
    ProcessId lastWalkFront_ = 0;
    // Processes found among the accessible applications and still running: asking the registry
    // again costs a round trip per application on every read of the focus.
    std::set<ProcessId> accessibleProcesses_;
};

} // namespace penwright::linux_platform
