#include "platform/linux/GlibScheduler.hpp"

#include <algorithm>
#include <cmath>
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
    struct Case {
        double first;
        double second;
        double startedAfter;
    };
    // Two 2 s ticks started a second apart would otherwise take turns, waking it every second.
    for (const auto& [firstInterval, secondInterval, startedAfter] :
         {Case{1.0, 1.0, 0.3}, Case{2.0, 2.0, 1.0}, Case{1.0, 2.0, 0.6}}) {
        SCOPED_TRACE(testing::Message() << firstInterval << " s and " << secondInterval << " s, "
                                        << startedAfter << " s apart");
        Loop loop;
        std::vector<int> first;
        std::vector<int> second;
        loop.scheduler().scheduleRepeating(firstInterval,
                                           [&] { first.push_back(loop.iteration()); });
        bool started = false;
        loop.scheduler().schedule(startedAfter, [&] {
            loop.scheduler().scheduleRepeating(secondInterval,
                                               [&] { second.push_back(loop.iteration()); });
            started = true;
        });
        ASSERT_TRUE(loop.runUntil([&] { return started; }));
        // Both tick in the same iteration: when it ends, both have recorded it.
        ASSERT_TRUE(loop.runUntil([&] { return second.size() >= 3; }, 100));
        for (const int iteration : second) {
            EXPECT_NE(std::find(first.begin(), first.end(), iteration), first.end())
                << "a tick of the second timer had a wakeup of its own";
        }
    }

    Loop loop;
    std::vector<double> shortTicks;
    loop.scheduler().scheduleRepeating(
        0.05, [&] { shortTicks.push_back(loop.scheduler().elapsedSeconds()); });
    ASSERT_TRUE(loop.runUntil([&] { return shortTicks.size() >= 3; }));
    // Not held back to whole seconds (two of them would take 2 s).
    EXPECT_LT(shortTicks.back() - shortTicks.front(), 1.5);
}

// A whole-second tick never comes sooner than its interval, and each later one falls on another
// multiple of it.
TEST(GlibSchedulerTest, AWholeSecondTickComesNoSoonerThanItsInterval) {
    Loop loop;
    const double began = loop.scheduler().elapsedSeconds();
    std::vector<double> ticks;
    loop.scheduler().scheduleRepeating(2.0,
                                       [&] { ticks.push_back(loop.scheduler().elapsedSeconds()); });
    ASSERT_TRUE(loop.runUntil([&] { return ticks.size() >= 3; }, 100));
    EXPECT_GE(ticks[0] - began, 2.0);
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_GT(std::floor(ticks[i] / 2.0), std::floor(ticks[i - 1] / 2.0));
    }
}

} // namespace
} // namespace penwright::linux_platform
