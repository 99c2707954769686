#pragma once

#include "platform/HotKey.hpp"
#include "platform/Scheduling.hpp"

namespace penwright::sim {

// A shortcut that a test presses; it can be held by another client or refused otherwise.
class SimHotKey final : public HotKeyRegistering {
public:
    explicit SimHotKey(Scheduling& scheduler) : scheduler_(scheduler) {}

    bool heldByOtherClient = false;
    std::optional<std::int32_t> refusalStatus; // any other refusal
    int registrationAttempts = 0;

    Result registerHotKey(std::function<void()> onPressed) override {
        ++registrationAttempts;
        if (heldByOtherClient) {
            return Result{false, alreadyRegisteredStatus};
        }
        if (refusalStatus) {
            return Result{false, refusalStatus};
        }
        handler_ = std::move(onPressed);
        return Result{true, std::nullopt};
    }
    void unregisterHotKey() override { handler_ = nullptr; }

    bool isRegistered() const { return static_cast<bool>(handler_); }
    // The user presses the shortcut; delivered on the main loop.
    void press() {
        if (handler_) {
            scheduler_.schedule(0, handler_);
        }
    }

private:
    Scheduling& scheduler_;
    std::function<void()> handler_;
};

} // namespace penwright::sim
