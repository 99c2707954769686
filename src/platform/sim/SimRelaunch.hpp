/*
 * Holds at most one pending relaunch: launchNewInstance counts the launch and stores its callback,
 * and finishLaunch hands that callback the failure text, or nothing for success.
 */
#pragma once

#include "app/ApplicationRelaunching.hpp"

#include <functional>
#include <optional>
#include <string>

namespace penwright::sim {

// A relaunch whose outcome the test reports with finishLaunch.
class SimRelaunch final : public ApplicationRelaunching {
public:
    int launches = 0;
    bool terminated = false;

    bool hasPendingLaunch() const { return static_cast<bool>(pending_); }
    // Absent: the new instance started.
    void finishLaunch(std::optional<std::string> failure) {
        // Cleared before the call, so a callback that starts another launch keeps its new pending
        // callback.
        auto done = std::move(pending_);
        pending_ = nullptr;
        if (done) {
            done(std::move(failure));
        }
    }

    void launchNewInstance(std::function<void(std::optional<std::string>)> done) override {
        ++launches;
        pending_ = std::move(done);
    }
    void terminate() override { terminated = true; }

private:
    std::function<void(std::optional<std::string>)> pending_;
};

} // namespace penwright::sim
