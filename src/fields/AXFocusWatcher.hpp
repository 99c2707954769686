#pragma once

#include "platform/Accessibility.hpp"
#include "platform/Workspace.hpp"

#include <functional>
#include <memory>

namespace penwright {

// Keeps one accessibility observer on the frontmost application and calls `onChange` on the
// main loop when focus, the focused window or the layout changes there, or when another
// application comes to the front.
class AXFocusWatcher {
public:
    AXFocusWatcher(AccessibilityProviding& accessibility, WorkspaceProviding& workspace,
                   FocusObserving& focusObserving);
    ~AXFocusWatcher();
    AXFocusWatcher(const AXFocusWatcher&) = delete;
    AXFocusWatcher& operator=(const AXFocusWatcher&) = delete;

    std::function<void()> onChange;

    void start();
    // Moves the observer to the frontmost application when that changed; without permission,
    // without a frontmost application or when no observer can be created it does nothing.
    void refreshRegistration();
    void stop();

    bool isStarted() const { return started_; }
    bool isObserving() const { return axObserver_ != nullptr; }
    // The observed process, 0 when none.
    ProcessId observedPID() const { return observedPID_; }
    // The application element of the observed process, null when none.
    const Element& observedApplication() const { return observedApplication_; }

private:
    void tearDownObserver();
    void changed();

    AccessibilityProviding& accessibility_;
    WorkspaceProviding& workspace_;
    FocusObserving& focusObserving_;

    std::unique_ptr<Subscription> axObserver_;
    Element observedApplication_;
    std::unique_ptr<Subscription> workspaceObserver_;
    bool started_ = false;
    ProcessId observedPID_ = 0;
    // Handlers hold it weakly: a notification already queued when the watcher goes away finds
    // it expired and does nothing.
    std::shared_ptr<AXFocusWatcher*> self_;
};

} // namespace penwright
