/*
 * Tracks focus in the frontmost application. start subscribes to activation changes and registers
 * an accessibility observer on the frontmost process. Each activation re-registers the observer
 * and then reports a change, and each observer notification reports one through onChange. Both
 * handlers reach the watcher only through a weak reference to self_, which the destructor releases
 * after stop.
 */
#include "fields/AXFocusWatcher.hpp"

#include <utility>

namespace penwright {

AXFocusWatcher::AXFocusWatcher(AccessibilityProviding& accessibility, WorkspaceProviding& workspace,
                               FocusObserving& focusObserving)
    : accessibility_(accessibility), workspace_(workspace), focusObserving_(focusObserving),
      self_(std::make_shared<AXFocusWatcher*>(this)) {}

AXFocusWatcher::~AXFocusWatcher() {
    stop();
    self_.reset();
}

void AXFocusWatcher::start() {
    // A second start keeps the single activation subscription but still refreshes the
    // registration.
    if (!started_) {
        started_ = true;
        workspaceObserver_ =
            workspace_.observeActivation([weak = std::weak_ptr<AXFocusWatcher*>(self_)] {
                if (const auto watcher = weak.lock()) {
                    (*watcher)->refreshRegistration();
                    (*watcher)->changed();
                }
            });
    }
    refreshRegistration();
}

void AXFocusWatcher::refreshRegistration() {
    if (!started_ || !accessibility_.isTrusted()) {
        return;
    }
    const auto frontmost = workspace_.frontmostApplication();
    if (!frontmost) {
        return;
    }
    const ProcessId pid = frontmost->processIdentifier;
    // The same process is already observed, so the existing observer stays.
    if (axObserver_ && observedPID_ == pid) {
        return;
    }
    // The old observer is removed before a new one is made, so a failure leaves no observer and
    // observedPID() reads 0.
    tearDownObserver();
    auto observer = focusObserving_.observe(pid, [weak = std::weak_ptr<AXFocusWatcher*>(self_)] {
        if (const auto watcher = weak.lock()) {
            (*watcher)->changed();
        }
    });
    if (!observer) {
        return; // retried on the next refresh
    }
    axObserver_ = std::move(observer);
    observedApplication_ = accessibility_.applicationElement(pid);
    observedPID_ = pid;
}

void AXFocusWatcher::stop() {
    tearDownObserver();
    workspaceObserver_.reset();
    // Cleared last, so refreshRegistration does nothing until start is called again.
    started_ = false;
}

void AXFocusWatcher::tearDownObserver() {
    axObserver_.reset();
    observedApplication_.reset();
    observedPID_ = 0;
}

void AXFocusWatcher::changed() {
    // A copy: the callback may replace `onChange` or end the watcher's life.
    if (auto callback = onChange) {
        callback();
    }
}

} // namespace penwright
