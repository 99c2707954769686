#pragma once

#include "app/OwnerAuthenticating.hpp"
#include "app/SessionEventsObserving.hpp"

namespace penwright::ui {

// Session services whose desktop backends are not built yet. Each says so rather than pretend:
// owner authentication is refused with a reason, no session event is reported.
class UnavailableOwnerAuthentication final : public OwnerAuthenticating {
public:
    static constexpr const char* reason =
        "Unlocking with your login password is not available in this version yet.";

    Expected<Done, std::string> canAuthenticate() override {
        return unexpected(std::string(reason));
    }
    void authenticate(const std::string&, const std::string&,
                      std::function<void(Expected<bool, std::string>)> done) override {
        done(unexpected(std::string(reason)));
    }
};

class UnobservedSessionEvents final : public SessionEventsObserving {
public:
    std::unique_ptr<Subscription> observeScreensDidSleep(std::function<void()>) override {
        return std::make_unique<Subscription>();
    }
    std::unique_ptr<Subscription> observeSessionDidResignActive(std::function<void()>) override {
        return std::make_unique<Subscription>();
    }
};

} // namespace penwright::ui
