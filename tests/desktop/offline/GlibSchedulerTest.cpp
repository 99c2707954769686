#include "platform/linux/GlibScheduler.hpp"

#include <algorithm>
#include <glib.h>
#include <gtest/gtest.h>
#include <vector>

namespace penwright::linux_platform {
namespace {

// Runs the context one iteration at a time until `done`, counting the iterations.
class Loop {
public:
    Loop() : context_(g_main_context_new()), scheduler_(context_) {}
    ~Loop() { g_main_context_unref(context_); }
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    GlibScheduler& scheduler() { return scheduler_; }
    int iteration() const { return iteration_; }

    // False when `done` did not come within `limit` iterations (each waits at most a second
    // here).
    template <typename Done>
    bool runUntil(Done done, int limit = 50) {
        for (int i = 0; i < limit && !done(); ++i) {
            g_main_context_iteration(context_, TRUE);
            ++iteration_;
        }
        return done();
    }

private:
    GMainContext* context_;
    GlibScheduler scheduler_;
    int iteration_ = 0;
};

// An idle program wakes for its periodic checks: whole-second ticks started at different
// moments wake the loop once for all, while shorter ones keep their own pace.
TEST(GlibSchedulerTest, WholeSecondTicksShareTheLoopsWakeups) {
    Loop loop;
    std::vector<int> first;
    std::vector<int> second;
    loop.scheduler().scheduleRepeating(1.0, [&] { first.push_back(loop.iteration()); });
    bool started = false;
    loop.scheduler().schedule(0.3, [&] {
        loop.scheduler().scheduleRepeating(1.0, [&] { second.push_back(loop.iteration()); });
        started = true;
    });
    ASSERT_TRUE(loop.runUntil([&] { return started; }));
    // Both tick in the same iteration: when it ends, both have recorded it.
    ASSERT_TRUE(loop.runUntil([&] { return second.size() >= 3; }));
    for (const int iteration : second) {
        EXPECT_NE(std::find(first.begin(), first.end(), iteration), first.end())
            << "a tick of the second timer had a wakeup of its own";
    }

    std::vector<double> shortTicks;
    loop.scheduler().scheduleRepeating(
        0.05, [&] { shortTicks.push_back(loop.scheduler().elapsedSeconds()); });
    ASSERT_TRUE(loop.runUntil([&] { return shortTicks.size() >= 3; }));
    // Not held back to whole seconds (two of them would take 2 s).
    EXPECT_LT(shortTicks.back() - shortTicks.front(), 1.5);
}

} // namespace
} // namespace penwright::linux_platform
