#pragma once

#include "platform/Scheduling.hpp"
#include "update/BackgroundWorking.hpp"

namespace penwright::sim {

// A worker for tests on virtual time: the job runs at once in the caller's thread, its
// continuation when the test next runs the loop, as with a real worker.
class InlineWorker final : public BackgroundWorking {
public:
    explicit InlineWorker(Scheduling& scheduler) : scheduler_(scheduler) {}

    void perform(std::function<std::function<void()>()> job) override {
        scheduler_.schedule(0, job());
    }

private:
    Scheduling& scheduler_;
};

} // namespace penwright::sim
