#pragma once

#include <functional>
#include <memory>

namespace penwright {

// A cooperative cancellation flag shared between a task and whoever may cancel it. A waiting
// task can register a wake-up so that a cancelled delay ends at once.
class Cancellation {
public:
    static std::shared_ptr<Cancellation> make() { return std::make_shared<Cancellation>(); }

    bool isCancelled() const { return cancelled_; }
    void cancel() {
        if (cancelled_) {
            return;
        }
        cancelled_ = true;
        if (auto wake = std::move(onCancel_)) {
            onCancel_ = nullptr;
            wake();
        }
    }
    void setOnCancel(std::function<void()> wake) { onCancel_ = std::move(wake); }

private:
    bool cancelled_ = false;
    std::function<void()> onCancel_;
};

} // namespace penwright
