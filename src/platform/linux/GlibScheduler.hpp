#pragma once

#include "platform/Scheduling.hpp"

#include <atomic>
#include <map>
#include <memory>

typedef struct _GMainContext GMainContext;
typedef struct _GSource GSource;

namespace penwright::linux_platform {

// The main loop on the real desktop: GLib's main context, which also drives libatspi and,
// in the application, Qt's event dispatcher. Instants are the wall clock; intervals and timers
// GLib's monotonic clock.
class GlibScheduler final : public Scheduling {
public:
    // Uses the thread-default main context when none is given.
    explicit GlibScheduler(GMainContext* context = nullptr);
    ~GlibScheduler() override;
    GlibScheduler(const GlibScheduler&) = delete;
    GlibScheduler& operator=(const GlibScheduler&) = delete;

    Instant now() const override;
    double elapsedSeconds() const override;
    TimerId schedule(double delaySeconds, std::function<void()> task) override;
    TimerId scheduleRepeating(double intervalSeconds, std::function<void()> task) override;
    void cancel(TimerId timer) override;

    // Runs `task` once on the loop's thread, as soon as the loop is free. Unlike schedule(),
    // safe to call from any thread: how work done elsewhere comes back. Tasks still waiting
    // when the scheduler goes are dropped unrun.
    void post(std::function<void()> task);

    // Runs the loop until `done` answers true or `timeoutSeconds` pass; true when done.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds);
    // Handles what is ready now without waiting.
    void runPending();

    GMainContext* context() const { return context_; }

private:
    struct Timer;
    static int fire(void* data);
    TimerId add(double seconds, bool repeating, std::function<void()> task);

    GMainContext* context_;
    TimerId nextId_ = 1;
    std::map<TimerId, GSource*> sources_;
    // Read by posted tasks (on the loop's thread) before they run.
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

} // namespace penwright::linux_platform
