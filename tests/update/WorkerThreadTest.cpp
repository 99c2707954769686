/*
 * Checks WorkerThread against a real GlibScheduler. Jobs run off the loop thread in the order they
 * were submitted. Each job returns an answer that runs on the loop thread, and answers still
 * queued when the worker is destroyed never run.
 */
#include "platform/linux/WorkerThread.hpp"

#include "platform/linux/GlibScheduler.hpp"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace penwright::linux_platform {
namespace {

TEST(WorkerThread, RunsJobsOffTheLoopInOrderAndAnswersOnTheLoop) {
    GlibScheduler scheduler;
    WorkerThread worker(scheduler);
    const std::thread::id loop = std::this_thread::get_id();
    std::vector<int> answered;
    std::vector<bool> jobsOnLoop;
    std::vector<bool> answersOnLoop;
    for (int job = 1; job <= 3; ++job) {
        worker.perform([&, job]() -> std::function<void()> {
            const bool onLoop = std::this_thread::get_id() == loop;
            // The job works out onLoop on its own thread and captures it. The answer then records
            // it on the loop, so the vectors are touched by one thread only.
            return [&, job, onLoop] {
                jobsOnLoop.push_back(onLoop);
                answersOnLoop.push_back(std::this_thread::get_id() == loop);
                answered.push_back(job);
            };
        });
    }
    ASSERT_TRUE(scheduler.runUntil([&] { return answered.size() == 3; }, 60));
    EXPECT_EQ(answered, (std::vector{1, 2, 3}));
    EXPECT_EQ(jobsOnLoop, (std::vector{false, false, false}));
    EXPECT_EQ(answersOnLoop, (std::vector{true, true, true}));
}

TEST(WorkerThread, DropsAnswersOnceGone) {
    GlibScheduler scheduler;
    bool answered = false;
    {
        WorkerThread worker(scheduler);
        // The worker is destroyed at the closing brace, before the loop has run, so runPending
        // afterwards finds no answer to deliver.
        worker.perform([&]() -> std::function<void()> { return [&] { answered = true; }; });
    }
    scheduler.runPending();
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace penwright::linux_platform
