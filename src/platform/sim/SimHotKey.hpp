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
    // The desktop asks the user first: registrations stay pending until answer().
    bool asksFirst = false;
    int registrationAttempts = 0;

    Result registerHotKey(std::function<void()> onPressed) override {
        ++registrationAttempts;
        if (asksFirst) {
            waiting_ = std::move(onPressed);
            return Result{false, pendingStatus};
        }
        if (heldByOtherClient) {
            return Result{false, alreadyRegisteredStatus};
        }
        if (refusalStatus) {
            return Result{false, refusalStatus};
        }
        handler_ = std::move(onPressed);
        return Result{true, std::nullopt};
    }
    void unregisterHotKey() override {
        handler_ = nullptr;
        waiting_ = nullptr;
    }
    void observeSettlement(std::function<void(Result)> onSettled) override {
        onSettled_ = std::move(onSettled);
    }

    // The desktop answers the pending registration (or, with one in place, withdraws it);
    // told on the main loop.
    void answer(bool granted, std::int32_t status = declinedStatus) {
        if (granted && waiting_) {
            handler_ = std::move(waiting_);
        } else {
            handler_ = nullptr;
        }
        waiting_ = nullptr;
        scheduler_.schedule(0, [this, granted, status] {
            if (onSettled_) {
                onSettled_(granted ? Result{true, std::nullopt} : Result{false, status});
            }
        });
    }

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
    std::function<void()> waiting_;
    std::function<void(Result)> onSettled_;
};

} // namespace penwright::sim
