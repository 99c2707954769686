/*
 * Runs jobs one at a time, in submission order, on one thread started by the first perform(). Each
 * job's returned continuation is posted to the scheduler. The destructor clears the shared alive_
 * flag that every continuation captured, so late continuations do nothing. It also sets stopping_,
 * so queued jobs are left unrun.
 */
#include "platform/linux/WorkerThread.hpp"

#include "platform/linux/GlibScheduler.hpp"

namespace penwright::linux_platform {

WorkerThread::WorkerThread(GlibScheduler& scheduler) : scheduler_(scheduler) {}

WorkerThread::~WorkerThread() {
    *alive_ = false;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void WorkerThread::perform(std::function<std::function<void()>()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    if (!worker_.joinable()) {
        worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void WorkerThread::run() {
    for (;;) {
        std::function<std::function<void()>()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // job() runs outside the lock, so perform() can queue more meanwhile. An empty
        // continuation is still posted but skipped.
        scheduler_.post([alive = alive_, done = job()] {
            if (*alive && done) {
                done();
            }
        });
    }
}

} // namespace penwright::linux_platform
