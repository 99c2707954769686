#pragma once

#include "app/LoginItemManaging.hpp"

#include <optional>
#include <string>

namespace penwright::sim {

// The desktop's login-item record in memory.
class SimLoginItems final : public LoginItemManaging {
public:
    bool enabled = false;
    // Present: the next changes of that kind fail with this text.
    std::optional<std::string> registerFailure;
    std::optional<std::string> unregisterFailure;
    int registrations = 0;   // attempts, failed ones included
    int unregistrations = 0; // attempts, failed ones included

    bool isEnabled() override { return enabled; }

    Expected<Done, std::string> registerLoginItem() override {
        ++registrations;
        if (registerFailure) {
            return unexpected(*registerFailure);
        }
        enabled = true;
        return Done{};
    }

    Expected<Done, std::string> unregisterLoginItem() override {
        ++unregistrations;
        if (unregisterFailure) {
            return unexpected(*unregisterFailure);
        }
        enabled = false;
        return Done{};
    }
};

} // namespace penwright::sim
