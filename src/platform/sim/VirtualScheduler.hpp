#pragma once

#include "platform/Scheduling.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace penwright::sim {

// A run loop on virtual time. Work runs only when the test advances the clock, in order of due
// time and then of scheduling, so "nothing at 349 ms, the fill at 350 ms" is exact.
class VirtualScheduler final : public Scheduling {
public:
    explicit VirtualScheduler(Instant start = Instant{700000000.0}) : start_(start) {}

    Instant now() const override {
        return start_.advanced(static_cast<double>(elapsedMicros_) / 1e6);
    }
    double elapsedSeconds() const override { return static_cast<double>(elapsedMicros_) / 1e6; }
    TimerId schedule(double delaySeconds, std::function<void()> task) override;
    TimerId scheduleRepeating(double intervalSeconds, std::function<void()> task) override;
    void cancel(TimerId timer) override;

    // Runs everything due within `seconds`, moving the clock to each due time, then to the end.
    void advance(double seconds);
    // Runs what is due now (delay 0 work included) without moving the clock.
    void runDue() { advance(0); }
    std::size_t pendingCount() const { return queue_.size(); }
    // Sets the wall clock forward (or back, when negative) as the user or NTP would; timers and
    // elapsed time are not moved.
    void setWallClockBy(double seconds) { start_ = start_.advanced(seconds); }

private:
    struct Entry {
        TimerId id;
        std::int64_t interval; // 0 for one-shot
        std::function<void()> task;
    };
    // Time is kept in whole microseconds so that due times compare exactly.
    using Key = std::pair<std::int64_t, std::uint64_t>; // due time, sequence
    static std::int64_t micros(double seconds);

    void insert(std::int64_t due, Entry entry);

    Instant start_;
    std::int64_t elapsedMicros_ = 0;
    std::uint64_t nextSequence_ = 1;
    TimerId nextId_ = 1;
    std::map<Key, Entry> queue_;
    std::map<TimerId, Key> keys_;
};

} // namespace penwright::sim
