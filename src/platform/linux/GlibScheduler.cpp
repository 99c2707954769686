#include "platform/linux/GlibScheduler.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glib.h>

namespace penwright::linux_platform {

struct GlibScheduler::Timer {
    GlibScheduler* owner;
    TimerId id;
    bool repeating;
    std::function<void()> task;
};

GlibScheduler::GlibScheduler(GMainContext* context)
    : context_(context ? g_main_context_ref(context) : g_main_context_ref_thread_default()) {}

GlibScheduler::~GlibScheduler() {
    alive_->store(false);
    for (auto& [id, source] : sources_) {
        g_source_destroy(source);
        g_source_unref(source);
    }
    g_main_context_unref(context_);
}

Instant GlibScheduler::now() const {
    return SystemClock().now();
}

double GlibScheduler::elapsedSeconds() const {
    return static_cast<double>(g_get_monotonic_time()) / 1e6;
}

int GlibScheduler::fire(void* data) {
    auto* timer = static_cast<Timer*>(data);
    GlibScheduler* owner = timer->owner;
    const TimerId id = timer->id;
    if (!timer->repeating) {
        // Forget the source before running: the task may schedule or cancel timers.
        auto it = owner->sources_.find(id);
        if (it != owner->sources_.end()) {
            g_source_unref(it->second);
            owner->sources_.erase(it);
        }
        auto task = std::move(timer->task);
        task();
        return G_SOURCE_REMOVE;
    }
    auto task = timer->task; // the task may cancel its own timer, which frees `timer`
    task();
    return owner->sources_.contains(id) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

namespace {

// A repeating tick of whole seconds that falls on the multiples of its interval on the
// monotonic clock: every such tick of the program (2 s and 2 s, 1 s and 60 s) then comes in the
// same loop iteration whenever they were started, and an idle program wakes once for all of
// them. (GLib's own second timers only share the second: two 2 s timers started an odd number
// of seconds apart would wake the loop every second.)
struct AlignedTick {
    GSource source;
    gint64 interval; // microseconds
};

gint64 nextMultiple(gint64 after, gint64 interval) {
    return (after / interval + 1) * interval;
}

gboolean dispatchAlignedTick(GSource* source, GSourceFunc callback, gpointer data) {
    const auto* tick = reinterpret_cast<AlignedTick*>(source);
    // Set before the callback, which may destroy the source.
    g_source_set_ready_time(source, nextMultiple(g_source_get_time(source), tick->interval));
    return callback(data);
}

GSourceFuncs alignedTickFunctions{nullptr, nullptr, &dispatchAlignedTick,
                                  nullptr, nullptr, nullptr};

GSource* newAlignedTick(guint seconds) {
    GSource* source = g_source_new(&alignedTickFunctions, sizeof(AlignedTick));
    auto* tick = reinterpret_cast<AlignedTick*>(source);
    tick->interval = static_cast<gint64>(seconds) * G_USEC_PER_SEC;
    // The first tick no sooner than one interval from now.
    g_source_set_ready_time(
        source, nextMultiple(g_get_monotonic_time() + tick->interval - 1, tick->interval));
    return source;
}

} // namespace

TimerId GlibScheduler::add(double seconds, bool repeating, std::function<void()> task) {
    const auto milliseconds =
        static_cast<guint>(std::clamp(std::llround(seconds * 1000.0), 0LL, 0x7fffffffLL));
    GSource* source = repeating && milliseconds >= 1000 && milliseconds % 1000 == 0
                          ? newAlignedTick(milliseconds / 1000)
                          : g_timeout_source_new(milliseconds);
    const TimerId id = nextId_++;
    auto* timer = new Timer{this, id, repeating, std::move(task)};
    g_source_set_callback(source, &GlibScheduler::fire, timer,
                          [](void* data) { delete static_cast<Timer*>(data); });
    g_source_attach(source, context_);
    sources_[id] = source;
    return id;
}

TimerId GlibScheduler::schedule(double delaySeconds, std::function<void()> task) {
    return add(delaySeconds, false, std::move(task));
}

TimerId GlibScheduler::scheduleRepeating(double intervalSeconds, std::function<void()> task) {
    return add(std::max(intervalSeconds, 0.001), true, std::move(task));
}

void GlibScheduler::cancel(TimerId timer) {
    const auto it = sources_.find(timer);
    if (it == sources_.end()) {
        return;
    }
    GSource* source = it->second;
    sources_.erase(it);
    g_source_destroy(source);
    g_source_unref(source);
}

void GlibScheduler::post(std::function<void()> task) {
    struct Posted {
        std::shared_ptr<std::atomic<bool>> alive;
        std::function<void()> task;
    };
    // Attaching a source is thread-safe in GLib and wakes the loop.
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](void* data) -> int {
            auto* posted = static_cast<Posted*>(data);
            if (posted->alive->load()) {
                auto run = std::move(posted->task);
                run();
            }
            return G_SOURCE_REMOVE;
        },
        new Posted{alive_, std::move(task)}, [](void* data) { delete static_cast<Posted*>(data); });
    g_source_attach(source, context_);
    g_source_unref(source);
}

bool GlibScheduler::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(timeoutSeconds));
    bool timedOut = false;
    GSource* guard = g_timeout_source_new(static_cast<guint>(std::max(timeoutSeconds, 0.0) * 1000));
    g_source_set_callback(
        guard,
        [](void* flag) -> int {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &timedOut, nullptr);
    g_source_attach(guard, context_);
    while (!done() && !timedOut && std::chrono::steady_clock::now() < deadline) {
        g_main_context_iteration(context_, TRUE);
    }
    g_source_destroy(guard);
    g_source_unref(guard);
    return done();
}

void GlibScheduler::runPending() {
    while (g_main_context_iteration(context_, FALSE)) {
    }
}

} // namespace penwright::linux_platform
