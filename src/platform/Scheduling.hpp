#pragma once

#include "model/Clock.hpp"

#include <cstdint>
#include <functional>
#include <utility>

namespace penwright {

using TimerId = std::uint64_t;

// The main thread's run loop as the core sees it: the one source of "now", of delays and of
// deferred work. Nothing in the core sleeps; it asks to be called back. now() is the wall clock,
// for instants that are stored or shown; it jumps when the clock is set and does not stop during
// suspend, so intervals are measured with elapsedSeconds(), the clock the timers run on.
class Scheduling : public Clock {
public:
    // Seconds on a monotonic clock from an arbitrary origin: only differences mean anything.
    virtual double elapsedSeconds() const = 0;
    // Runs `task` once after `delaySeconds` (0: as soon as the loop is free). Never runs it
    // synchronously from inside this call.
    virtual TimerId schedule(double delaySeconds, std::function<void()> task) = 0;
    // Runs `task` every `intervalSeconds` until cancelled. A whole number of seconds may fall
    // on the multiples of that interval on the clock instead, its first run coming up to one
    // interval late, so that such timers share the loop's wakeups.
    virtual TimerId scheduleRepeating(double intervalSeconds, std::function<void()> task) = 0;
    // Cancelling an unknown, finished or already cancelled timer does nothing.
    virtual void cancel(TimerId timer) = 0;
};

// Cancels its timer when destroyed: for timers owned by an object.
class ScopedTimer {
public:
    ScopedTimer() = default;
    ScopedTimer(Scheduling& scheduler, TimerId timer) : scheduler_(&scheduler), timer_(timer) {}
    ScopedTimer(ScopedTimer&& other) noexcept
        : scheduler_(other.scheduler_), timer_(std::exchange(other.timer_, 0)) {}
    ScopedTimer& operator=(ScopedTimer&& other) noexcept {
        if (this != &other) {
            reset();
            scheduler_ = other.scheduler_;
            timer_ = std::exchange(other.timer_, 0);
        }
        return *this;
    }
    ~ScopedTimer() { reset(); }

    explicit operator bool() const { return timer_ != 0; }
    // Forgets the timer without cancelling it (from inside its own task, once it fired).
    TimerId release() { return std::exchange(timer_, 0); }
    void reset() {
        if (timer_ != 0 && scheduler_ != nullptr) {
            scheduler_->cancel(std::exchange(timer_, 0));
        }
    }

private:
    Scheduling* scheduler_ = nullptr;
    TimerId timer_ = 0;
};

} // namespace penwright
