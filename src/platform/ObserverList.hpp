#pragma once

#include "platform/Workspace.hpp"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace penwright {

// Handlers added through subscriptions, all called by notify(). A subscription that outlives
// the list, or a handler that ends a subscription (or destroys the list) while being called, is
// harmless.
class ObserverList {
public:
    std::unique_ptr<Subscription> add(std::function<void()> handler) {
        const int id = state_->next++;
        state_->handlers.emplace(id, std::move(handler));
        return std::make_unique<Registration>(state_, id);
    }

    void notify() const {
        // Held here: a handler may destroy the list's owner, and with it the list.
        const std::shared_ptr<State> state = state_;
        std::vector<int> ids;
        for (const auto& [id, handler] : state->handlers) {
            ids.push_back(id);
        }
        for (const int id : ids) {
            const auto it = state->handlers.find(id);
            if (it != state->handlers.end()) {
                const auto handler = it->second; // copied: it may end its own subscription
                if (handler) {
                    handler();
                }
            }
        }
    }

    std::size_t size() const { return state_->handlers.size(); }

private:
    struct State {
        std::map<int, std::function<void()>> handlers;
        int next = 1;
    };
    class Registration final : public Subscription {
    public:
        Registration(std::weak_ptr<State> state, int id) : state_(std::move(state)), id_(id) {}
        ~Registration() override {
            if (auto state = state_.lock()) {
                state->handlers.erase(id_);
            }
        }

    private:
        std::weak_ptr<State> state_;
        int id_;
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace penwright
