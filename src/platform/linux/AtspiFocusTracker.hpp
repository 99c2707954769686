#pragma once

#include "platform/Accessibility.hpp"

#include <chrono>
#include <cstddef>

typedef struct _AtspiAccessible AtspiAccessible;
typedef struct _AtspiEvent AtspiEvent;

namespace penwright::linux_platform {

class AtspiProcesses;

// Knows which control has keyboard focus anywhere on the desktop. AT-SPI has no such query:
// focus events name the newly focused control, and when none has been seen (at start-up, after
// a window change that named nothing) one walk looks for a focused object in the active
// windows. Objects of Penwright's own process are never queried.
class AtspiFocusTracker {
public:
    // Bounds of one walk.
    static constexpr std::size_t maxVisitedObjects = 4000;
    static constexpr int maxChildrenPerObject = 500;
    static constexpr int maxWindowsPerApplication = 50;
    // With nothing known, walk again at most this often.
    static constexpr std::chrono::seconds rewalkInterval{2};

    AtspiFocusTracker(AtspiProcesses& processes, ProcessId ownProcessId);

    // Events "object:state-changed:focused", "window:activate" and "window:deactivate".
    void handle(const AtspiEvent& event);
    // The focused control; null when there is none, or when it belongs to Penwright.
    Element focused();

private:
    Element walk();
    Element searchWindow(AtspiAccessible* window, std::size_t& budget);

    AtspiProcesses& processes_;
    ProcessId ownProcessId_;
    Element focused_;
    bool ownWindowFocused_ = false;
    bool needsWalk_ = true;
    std::chrono::steady_clock::time_point lastWalk_{};
};

} // namespace penwright::linux_platform
