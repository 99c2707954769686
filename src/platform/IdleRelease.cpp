/*
 * Counts overlapping uses: begin() drops any pending countdown, and only the end() that brings the
 * count back to zero schedules `release` after idleSeconds; an end() when the count is zero is
 * ignored.
 */
#include "platform/IdleRelease.hpp"

#include <utility>

namespace penwright {

IdleRelease::IdleRelease(Scheduling& scheduler, double idleSeconds, std::function<void()> release)
    : scheduler_(scheduler), idleSeconds_(idleSeconds), release_(std::move(release)) {}

void IdleRelease::begin() {
    ++inUse_;
    timer_.reset();
}

void IdleRelease::end() {
    if (inUse_ == 0) {
        return; // an end without its begin changes nothing
    }
    if (--inUse_ > 0) {
        return;
    }
    timer_ = ScopedTimer(scheduler_, scheduler_.schedule(idleSeconds_, [this] {
        timer_.release();
        release_();
    }));
}

} // namespace penwright
