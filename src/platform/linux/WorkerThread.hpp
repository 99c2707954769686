#pragma once

#include "update/BackgroundWorking.hpp"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace penwright::linux_platform {

class GlibScheduler;

// One worker thread, started with the first job, whose continuations come back on the main
// loop through the scheduler (which must outlive it). Destroying it waits for the job in
// progress, drops the jobs not started and every continuation not yet delivered.
class WorkerThread final : public BackgroundWorking {
public:
    explicit WorkerThread(GlibScheduler& scheduler);
    ~WorkerThread() override;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void perform(std::function<std::function<void()>()> job) override;

private:
    void run();

    GlibScheduler& scheduler_;
    // Read and written on the main loop only.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<std::function<void()>()>> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace penwright::linux_platform
