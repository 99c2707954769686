#pragma once

#include "platform/Cancellation.hpp"
#include "platform/Scheduling.hpp"

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace penwright {

// `co_await sleepFor(scheduler, 0.18)`: resumes on the main loop after the delay, or as soon as
// `cancellation` is cancelled (an interrupted sleep counts as finished; callers check the flag).
class SleepAwaiter {
public:
    SleepAwaiter(Scheduling& scheduler, double seconds,
                 std::shared_ptr<Cancellation> cancellation = nullptr)
        : scheduler_(scheduler), seconds_(seconds), cancellation_(std::move(cancellation)) {}
    SleepAwaiter(const SleepAwaiter&) = delete;
    SleepAwaiter& operator=(const SleepAwaiter&) = delete;
    ~SleepAwaiter() {
        scheduler_.cancel(timer_);
        if (cancellation_) {
            cancellation_->setOnCancel(nullptr);
        }
    }

    bool await_ready() const { return cancellation_ && cancellation_->isCancelled(); }
    void await_suspend(std::coroutine_handle<> waiting) {
        timer_ = scheduler_.schedule(seconds_, [this, waiting] {
            timer_ = 0;
            waiting.resume();
        });
        if (cancellation_) {
            cancellation_->setOnCancel([this, waiting] {
                scheduler_.cancel(timer_);
                timer_ = scheduler_.schedule(0, [this, waiting] {
                    timer_ = 0;
                    waiting.resume();
                });
            });
        }
    }
    void await_resume() const noexcept {}

private:
    Scheduling& scheduler_;
    double seconds_;
    std::shared_ptr<Cancellation> cancellation_;
    TimerId timer_ = 0;
};

inline SleepAwaiter sleepFor(Scheduling& scheduler, double seconds,
                             std::shared_ptr<Cancellation> cancellation = nullptr) {
    return SleepAwaiter(scheduler, seconds, std::move(cancellation));
}

// Awaits a callback-style operation: `start` receives a completion to call exactly once with
// the result (now or later, on the main loop). A completion that arrives after the waiting
// task was destroyed is dropped.
template <class T>
class CallbackAwaiter {
public:
    using Completion = std::function<void(T)>;

    explicit CallbackAwaiter(std::function<void(Completion)> start) : start_(std::move(start)) {}
    CallbackAwaiter(const CallbackAwaiter&) = delete;
    CallbackAwaiter& operator=(const CallbackAwaiter&) = delete;
    ~CallbackAwaiter() { state_->alive = false; }

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> waiting) {
        auto state = state_;
        start_([state](T value) {
            if (!state->alive || state->result) {
                return;
            }
            state->result = std::move(value);
            if (state->waiting) {
                std::exchange(state->waiting, {}).resume();
            }
        });
        if (state->result) {
            return false; // completed synchronously: continue without suspending
        }
        state->waiting = waiting;
        return true;
    }
    T await_resume() { return std::move(*state_->result); }

private:
    struct State {
        bool alive = true;
        std::coroutine_handle<> waiting;
        std::optional<T> result;
    };
    std::function<void(Completion)> start_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

template <class T>
CallbackAwaiter<T> awaitCallback(std::function<void(std::function<void(T)>)> start) {
    return CallbackAwaiter<T>(std::move(start));
}

} // namespace penwright
