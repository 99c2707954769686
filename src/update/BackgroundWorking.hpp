#pragma once

#include <functional>

namespace penwright {

// Blocking work off the main loop. `job` runs on a worker; the function it returns then runs on
// the main loop. Jobs run one at a time, in the order given.
class BackgroundWorking {
public:
    virtual ~BackgroundWorking() = default;

    virtual void perform(std::function<std::function<void()>()> job) = 0;
};

} // namespace penwright
