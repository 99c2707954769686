#pragma once

#include "model/Instant.hpp"

namespace penwright {

// The one source of "now" for the core; tests substitute a clock they control.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;
};

// Reads the system's real-time clock.
class SystemClock final : public Clock {
public:
    Instant now() const override;
};

// A clock that only moves when told to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(Instant start = Instant{700000000.0}) : current_(start) {}
    Instant now() const override { return current_; }
    void set(Instant instant) { current_ = instant; }
    void advance(double seconds) { current_ = current_.advanced(seconds); }

private:
    Instant current_;
};

} // namespace penwright
