#include "platform/Awaitables.hpp"
#include "platform/TaskScope.hpp"
#include "platform/sim/VirtualScheduler.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace penwright {
namespace {

TEST(VirtualScheduler, RunsByDueTimeThenOrderAndNeverEarly) {
    sim::VirtualScheduler scheduler;
    std::vector<std::string> ran;
    scheduler.schedule(0.35, [&] { ran.push_back("b"); });
    scheduler.schedule(0.1, [&] { ran.push_back("a"); });
    scheduler.schedule(0.35, [&] { ran.push_back("c"); });
    const TimerId cancelled = scheduler.schedule(0.2, [&] { ran.push_back("x"); });
    scheduler.cancel(cancelled);
    scheduler.cancel(cancelled);

    scheduler.advance(0.349);
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
    scheduler.advance(0.001);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(VirtualScheduler, RepeatingTimerFiresEachIntervalUntilCancelled) {
    sim::VirtualScheduler scheduler;
    const Instant start = scheduler.now();
    std::vector<double> ticks;
    TimerId timer = 0;
    timer = scheduler.scheduleRepeating(0.35, [&] {
        ticks.push_back(scheduler.now().secondsSince(start));
        if (ticks.size() == 3) {
            scheduler.cancel(timer);
        }
    });
    scheduler.advance(10);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_NEAR(ticks[0], 0.35, 1e-6);
    EXPECT_NEAR(ticks[2], 1.05, 1e-6);
    EXPECT_NEAR(scheduler.now().secondsSince(start), 10, 1e-6);
}

Task<int> delayedValue(Scheduling& scheduler, double seconds, int value) {
    co_await sleepFor(scheduler, seconds);
    co_return value;
}

Task<int> sumOfTwo(Scheduling& scheduler) {
    const int first = co_await delayedValue(scheduler, 0.18, 2);
    const int second = co_await delayedValue(scheduler, 0.18, 3);
    co_return first + second;
}

TEST(Task, NestedTasksResumeOnVirtualTime) {
    sim::VirtualScheduler scheduler;
    TaskScope scope;
    std::optional<int> result;
    scope.spawn<int>(sumOfTwo(scheduler), [&](int value) { result = value; });
    scheduler.advance(0.359);
    EXPECT_FALSE(result);
    scheduler.advance(0.001);
    EXPECT_EQ(result, 5);
    EXPECT_EQ(scope.pendingCount(), 0u);
}

TEST(Task, DestroyingTheScopeDropsSuspendedTasksAndTheirTimers) {
    sim::VirtualScheduler scheduler;
    bool finished = false;
    {
        TaskScope scope;
        scope.spawn<int>(sumOfTwo(scheduler), [&](int) { finished = true; });
        scheduler.advance(0.2);
        EXPECT_EQ(scope.pendingCount(), 1u);
    }
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(1);
    EXPECT_FALSE(finished);
}

Task<bool> cancellableWait(Scheduling& scheduler, std::shared_ptr<Cancellation> cancellation) {
    co_await sleepFor(scheduler, 0.35, cancellation);
    co_return cancellation->isCancelled();
}

TEST(Task, CancellationEndsASleepEarly) {
    sim::VirtualScheduler scheduler;
    TaskScope scope;
    auto cancellation = Cancellation::make();
    std::optional<bool> cancelledSeen;
    const Instant start = scheduler.now();
    Instant finishedAt;
    scope.spawn<bool>(cancellableWait(scheduler, cancellation), [&](bool cancelled) {
        cancelledSeen = cancelled;
        finishedAt = scheduler.now();
    });
    scheduler.advance(0.1);
    cancellation->cancel();
    scheduler.runDue();
    EXPECT_EQ(cancelledSeen, true);
    EXPECT_NEAR(finishedAt.secondsSince(start), 0.1, 1e-6);
}

Task<std::string> viaCallback(std::function<void(std::function<void(std::string)>)> start) {
    std::string text = co_await awaitCallback<std::string>(std::move(start));
    co_return "got " + text;
}

TEST(Task, CallbackAwaiterTakesSynchronousAndLaterCompletionsOnce) {
    sim::VirtualScheduler scheduler;
    TaskScope scope;
    std::vector<std::string> results;
    scope.spawn<std::string>(viaCallback([](auto done) { done("now"); }),
                             [&](std::string r) { results.push_back(r); });
    scope.spawn<std::string>(viaCallback([&](auto done) {
                                 scheduler.schedule(1, [done] {
                                     done("later");
                                     done("twice");
                                 });
                             }),
                             [&](std::string r) { results.push_back(r); });
    EXPECT_EQ(results, (std::vector<std::string>{"got now"}));
    scheduler.advance(1);
    EXPECT_EQ(results, (std::vector<std::string>{"got now", "got later"}));
}

TEST(Task, LateCallbackAfterScopeDiesIsDropped) {
    sim::VirtualScheduler scheduler;
    std::function<void(std::string)> keep;
    bool delivered = false;
    {
        TaskScope scope;
        scope.spawn<std::string>(viaCallback([&](auto done) { keep = done; }),
                                 [&](std::string) { delivered = true; });
    }
    keep("too late");
    EXPECT_FALSE(delivered);
}

} // namespace
} // namespace penwright
