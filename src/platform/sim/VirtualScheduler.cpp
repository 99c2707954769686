/*
 * Keeps timers in a map ordered by due microsecond and then sequence number, with a second map
 * from id to key so cancel can find them. advance pops the earliest entry, moves the clock to its
 * due time and runs it, re-arming repeating ones.
 */
#include "platform/sim/VirtualScheduler.hpp"

#include <algorithm>
#include <cmath>

namespace penwright::sim {

std::int64_t VirtualScheduler::micros(double seconds) {
    // Rounds to the nearest microsecond and clamps negatives to zero: 0.35 s gives 350000 and −1 s
    // gives 0.
    return std::max<std::int64_t>(std::llround(seconds * 1e6), 0);
}

void VirtualScheduler::insert(std::int64_t due, Entry entry) {
    const Key key{due, nextSequence_++};
    keys_[entry.id] = key;
    queue_.emplace(key, std::move(entry));
}

TimerId VirtualScheduler::schedule(double delaySeconds, std::function<void()> task) {
    const TimerId id = nextId_++;
    insert(elapsedMicros_ + micros(delaySeconds), Entry{id, 0, std::move(task)});
    return id;
}

TimerId VirtualScheduler::scheduleRepeating(double intervalSeconds, std::function<void()> task) {
    const TimerId id = nextId_++;
    // At least 1 µs, so a zero interval cannot make advance loop forever.
    const std::int64_t interval = std::max<std::int64_t>(micros(intervalSeconds), 1);
    insert(elapsedMicros_ + interval, Entry{id, interval, std::move(task)});
    return id;
}

void VirtualScheduler::cancel(TimerId timer) {
    const auto it = keys_.find(timer);
    if (it == keys_.end()) {
        return;
    }
    queue_.erase(it->second);
    keys_.erase(it);
}

void VirtualScheduler::advance(double seconds) {
    const std::int64_t end = elapsedMicros_ + micros(seconds);
    // Work that a task schedules and that falls due before end also runs in this same call.
    while (!queue_.empty() && queue_.begin()->first.first <= end) {
        auto node = queue_.extract(queue_.begin());
        Entry entry = std::move(node.mapped());
        elapsedMicros_ = std::max(elapsedMicros_, node.key().first);
        keys_.erase(entry.id);
        if (entry.interval > 0) {
            // Re-arm before running so that the task may cancel its own timer.
            auto task = entry.task;
            // Re-armed from its due time, not the clock, so it does not drift: a 0.1 s timer under
            // advance(0.35) runs at 100, 200 and 300 ms.
            insert(node.key().first + entry.interval,
                   Entry{entry.id, entry.interval, std::move(entry.task)});
            task();
        } else {
            entry.task();
        }
    }
    elapsedMicros_ = std::max(elapsedMicros_, end);
}

} // namespace penwright::sim
