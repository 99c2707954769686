/*
 * Keeps handlers in a shared registry keyed by increasing ids. Each subscription that add returns
 * erases its own entry when destroyed, and notify calls the handlers of one kind in id order,
 * which is registration order.
 */
#include "platform/sim/SimSessionEvents.hpp"

#include <vector>

namespace penwright::sim {

class SimSessionEvents::Registration final : public Subscription {
public:
    Registration(std::weak_ptr<Registry> registry, int id)
        : registry_(std::move(registry)), id_(id) {}
    ~Registration() override {
        // The registry may already be gone along with the simulator; then there is nothing to
        // erase.
        if (auto registry = registry_.lock()) {
            registry->handlers.erase(id_);
        }
    }

private:
    std::weak_ptr<Registry> registry_;
    int id_;
};

std::unique_ptr<Subscription>
SimSessionEvents::observeScreensDidSleep(std::function<void()> handler) {
    return add(Kind::screensDidSleep, std::move(handler));
}

std::unique_ptr<Subscription>
SimSessionEvents::observeSessionDidResignActive(std::function<void()> handler) {
    return add(Kind::sessionDidResignActive, std::move(handler));
}

std::unique_ptr<Subscription> SimSessionEvents::add(Kind kind, std::function<void()> handler) {
    const int id = registry_->nextId++;
    registry_->handlers.emplace(id, std::make_pair(kind, std::move(handler)));
    return std::make_unique<Registration>(registry_, id);
}

void SimSessionEvents::notify(Kind kind) {
    // A handler may drop registrations; call a snapshot.
    std::vector<std::function<void()>> handlers;
    // A handler added during this call does not run this time, and one whose subscription is
    // dropped during the call still runs once.
    for (const auto& [id, entry] : registry_->handlers) {
        if (entry.first == kind) {
            handlers.push_back(entry.second);
        }
    }
    for (auto& handler : handlers) {
        handler();
    }
}

} // namespace penwright::sim
