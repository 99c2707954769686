#pragma once

#include <chrono>
#include <condition_variable>
#include <gio/gio.h>
#include <mutex>
#include <thread>

namespace penwright::linux_platform {

// A GCancellable that cancels itself once the timeout has passed: a bound for GLib's blocking
// calls whose own timeouts are minutes. The watch stops when this goes.
class DeadlineCancellable {
public:
    explicit DeadlineCancellable(std::chrono::milliseconds timeout);
    ~DeadlineCancellable();
    DeadlineCancellable(const DeadlineCancellable&) = delete;
    DeadlineCancellable& operator=(const DeadlineCancellable&) = delete;

    GCancellable* get() const { return cancellable_; }
    bool expired() const;

private:
    GCancellable* cancellable_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::thread watch_;
};

} // namespace penwright::linux_platform
