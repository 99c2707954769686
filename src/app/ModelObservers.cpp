/*
 * Keeps handlers in a shared map keyed by increasing ids. Each subscription holds a weak pointer
 * to the map and its id, so dropping it erases the handler, or does nothing once the observers are
 * gone.
 */
#include "app/ModelObservers.hpp"

#include <vector>

namespace penwright {

class ModelObservers::Registration final : public Subscription {
public:
    Registration(std::weak_ptr<std::map<int, Handler>> handlers, int id)
        : handlers_(std::move(handlers)), id_(id) {}
    ~Registration() override {
        if (auto handlers = handlers_.lock()) {
            handlers->erase(id_);
        }
    }

private:
    std::weak_ptr<std::map<int, Handler>> handlers_;
    int id_;
};

std::unique_ptr<Subscription> ModelObservers::subscribe(Handler handler) {
    const int id = nextId_++;
    handlers_->emplace(id, std::move(handler));
    return std::make_unique<Registration>(handlers_, id);
}

void ModelObservers::notify(ModelChange change) const {
    // A handler may unsubscribe (or subscribe) while being told; call a snapshot.
    std::vector<Handler> current;
    // Handlers are copied first, so a handler erased during the loop still runs for this change,
    // and one added during it does not.
    for (const auto& [id, handler] : *handlers_) {
        current.push_back(handler);
    }
    for (const auto& handler : current) {
        handler(change);
    }
}

} // namespace penwright
