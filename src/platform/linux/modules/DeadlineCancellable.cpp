/*
 * A watcher thread waits on a condition variable for the timeout and cancels the GCancellable
 * unless the destructor sets stopping_ first. The join comes before the unref, so the cancellable
 * outlives every cancel.
 */
#include "platform/linux/modules/DeadlineCancellable.hpp"

namespace penwright::linux_platform {

DeadlineCancellable::DeadlineCancellable(std::chrono::milliseconds timeout)
    : cancellable_(g_cancellable_new()) {
    watch_ = std::thread([this, timeout] {
        std::unique_lock lock(mutex_);
        // The predicate makes spurious wakeups wait again. The result is false only when the time
        // ran out with stopping_ still unset.
        if (!stopped_.wait_for(lock, timeout, [this] { return stopping_; })) {
            // Thread-safe: the blocked call wakes up on its own context.
            g_cancellable_cancel(cancellable_);
        }
    });
}

DeadlineCancellable::~DeadlineCancellable() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_one();
    watch_.join();
    g_object_unref(cancellable_);
}

bool DeadlineCancellable::expired() const {
    return g_cancellable_is_cancelled(cancellable_) != FALSE;
}

} // namespace penwright::linux_platform
