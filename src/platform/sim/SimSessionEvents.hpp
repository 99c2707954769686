#pragma once

#include "app/SessionEventsObserving.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

namespace penwright::sim {

// Screen sleep and session changes a test triggers.
class SimSessionEvents final : public SessionEventsObserving {
public:
    std::unique_ptr<Subscription> observeScreensDidSleep(std::function<void()> handler) override;
    std::unique_ptr<Subscription>
    observeSessionDidResignActive(std::function<void()> handler) override;

    void screensDidSleep() { notify(Kind::screensDidSleep); }
    void sessionDidResignActive() { notify(Kind::sessionDidResignActive); }
    // Live registrations of both kinds.
    std::size_t observerCount() const { return registry_->handlers.size(); }

private:
    enum class Kind { screensDidSleep, sessionDidResignActive };
    struct Registry {
        int nextId = 1;
        std::map<int, std::pair<Kind, std::function<void()>>> handlers;
    };
    class Registration;

    std::unique_ptr<Subscription> add(Kind kind, std::function<void()> handler);
    void notify(Kind kind);

    // Shared with the registrations, so one that outlives the simulator stays harmless.
    std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
};

} // namespace penwright::sim
