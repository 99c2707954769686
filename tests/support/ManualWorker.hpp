#pragma once

#include "platform/Scheduling.hpp"
#include "update/BackgroundWorking.hpp"

#include <cstddef>
#include <deque>
#include <functional>

namespace penwright::test_support {

// A worker whose jobs wait until the test runs them, one at a time and in order; each answer
// then comes on the loop's next turn, as from a real worker.
class ManualWorker final : public BackgroundWorking {
public:
    explicit ManualWorker(Scheduling& scheduler) : scheduler_(scheduler) {}

    void perform(std::function<std::function<void()>()> job) override {
        jobs_.push_back(std::move(job));
        ++performed_;
    }

    std::size_t queued() const { return jobs_.size(); }
    // Every job given so far, finished or not.
    std::size_t performed() const { return performed_; }

    // Runs the oldest job; false when there is none.
    bool runNext() {
        if (jobs_.empty()) {
            return false;
        }
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        if (auto answer = job()) {
            scheduler_.schedule(0, std::move(answer));
        }
        return true;
    }

private:
    Scheduling& scheduler_;
    std::deque<std::function<std::function<void()>()>> jobs_;
    std::size_t performed_ = 0;
};

} // namespace penwright::test_support
