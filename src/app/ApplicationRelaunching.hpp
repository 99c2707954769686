#pragma once

#include <functional>
#include <optional>
#include <string>

namespace penwright {

// Starting Penwright afresh, for permissions that only reach new processes.
class ApplicationRelaunching {
public:
    virtual ~ApplicationRelaunching() = default;

    // Starts a new instance of the application. `done` runs once on the main loop: with
    // nothing when the new instance started, else with the failure's description.
    virtual void
    launchNewInstance(std::function<void(std::optional<std::string> failure)> done) = 0;

    // Ends this instance the normal way, so that it saves its state on the way out.
    virtual void terminate() = 0;
};

} // namespace penwright
