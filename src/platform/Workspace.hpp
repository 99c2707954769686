#pragma once

#include "platform/Accessibility.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace penwright {

struct RunningApplication {
    ProcessId processIdentifier = 0;
    std::optional<std::string> localizedName;
    std::optional<std::string> bundleIdentifier;

    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

// Keeps a registration alive; dropping it unregisters.
class Subscription {
public:
    virtual ~Subscription() = default;
};

// Running applications and which one is in front.
class WorkspaceProviding {
public:
    virtual ~WorkspaceProviding() = default;

    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    virtual std::optional<RunningApplication> runningApplication(ProcessId pid) = 0;
    // Penwright's own bundle identifier ("com.penwright.app") and process.
    virtual std::string ownBundleIdentifier() = 0;
    virtual ProcessId ownProcessId() = 0;
    // `handler` runs on the main loop after another application comes to the front.
    virtual std::unique_ptr<Subscription> observeActivation(std::function<void()> handler) = 0;
};

// Accessibility notifications of one application: focus, window and layout changes.
class FocusObserving {
public:
    virtual ~FocusObserving() = default;

    // Absent when no observer can be created for `pid`; `handler` runs on the main loop.
    virtual std::unique_ptr<Subscription> observe(ProcessId pid, std::function<void()> handler) = 0;
};

} // namespace penwright
