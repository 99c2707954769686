#pragma once

#include "platform/Scheduling.hpp"

#include <functional>

namespace penwright {

// Lets go of something worth its memory only while it is used (the OCR model): `release` runs
// once `idleSeconds` passed since the last use ended, never while a use is in progress and never
// before the first use. Main loop only.
class IdleRelease {
public:
    IdleRelease(Scheduling& scheduler, double idleSeconds, std::function<void()> release);
    IdleRelease(const IdleRelease&) = delete;
    IdleRelease& operator=(const IdleRelease&) = delete;

    // A use starts: any countdown stops until every use begun has ended.
    void begin();
    // A use ended; the last one to end starts the countdown.
    void end();

    bool countingDown() const { return static_cast<bool>(timer_); }
    double idleSeconds() const { return idleSeconds_; }

private:
    Scheduling& scheduler_;
    double idleSeconds_;
    std::function<void()> release_;
    int inUse_ = 0;
    ScopedTimer timer_;
};

} // namespace penwright
