#pragma once

#include "platform/Workspace.hpp"

#include <functional>
#include <memory>

namespace penwright {

// Moments after which whoever sits at the computer may no longer be its owner.
class SessionEventsObserving {
public:
    virtual ~SessionEventsObserving() = default;

    // `handler` runs on the main loop when the screens go to sleep (or the system suspends).
    virtual std::unique_ptr<Subscription> observeScreensDidSleep(std::function<void()> handler) = 0;
    // `handler` runs on the main loop when this login session stops being the active one
    // (another user switched in, or the session went to the greeter or lock screen).
    virtual std::unique_ptr<Subscription>
    observeSessionDidResignActive(std::function<void()> handler) = 0;
};

} // namespace penwright
