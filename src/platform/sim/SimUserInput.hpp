#pragma once

#include "platform/UserInput.hpp"
#include "platform/sim/VirtualScheduler.hpp"

#include <optional>

namespace penwright::sim {

// The user's key presses and clicks on the simulated desktop, on its virtual clock.
class SimUserInput final : public UserInputWatching {
public:
    explicit SimUserInput(VirtualScheduler& scheduler) : scheduler_(scheduler) {}

    // The user presses a key or clicks now.
    void press() { last_ = scheduler_.elapsedSeconds(); }

    std::optional<double> lastInputAt() const override { return last_; }

private:
    VirtualScheduler& scheduler_;
    std::optional<double> last_;
};

} // namespace penwright::sim
