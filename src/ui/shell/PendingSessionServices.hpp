#pragma once

#include "app/SessionEventsObserving.hpp"
#include "app/SystemSettingsOpening.hpp"

namespace penwright::ui {

// Session services whose desktop backends are not built yet. Each says so rather than pretend:
// no session event is reported, no settings page opens.
class UnobservedSessionEvents final : public SessionEventsObserving {
public:
    std::unique_ptr<Subscription> observeScreensDidSleep(std::function<void()>) override {
        return std::make_unique<Subscription>();
    }
    std::unique_ptr<Subscription> observeSessionDidResignActive(std::function<void()>) override {
        return std::make_unique<Subscription>();
    }
};

class NoSettingsPages final : public SystemSettingsOpening {
public:
    void openPrivacySettings(PrivacyPane) override {}
};

} // namespace penwright::ui
