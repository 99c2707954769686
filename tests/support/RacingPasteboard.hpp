#pragma once

#include "platform/sim/SimDesktop.hpp"
#include "support/ForwardingPasteboard.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace penwright::test_support {

// The simulated pasteboard, except that another copy ("newer") lands while the first text is
// being read. Where `ordersAnswers`, it tells which change the answer belonged to, as X11 can.
class RacingPasteboard final : public ForwardingPasteboard {
public:
    explicit RacingPasteboard(sim::SimDesktop& inner, bool ordersAnswers = false)
        : ForwardingPasteboard(inner), desktop_(inner), ordersAnswers_(ordersAnswers) {}

    std::optional<std::string> string() override {
        auto text = desktop_.string();
        answeredAt_ = desktop_.changeCount();
        if (racesLeft_-- > 0) {
            desktop_.copyText("newer");
        }
        return text;
    }
    std::unique_ptr<Subscription> observeChanges(std::function<void()> handler) override {
        return desktop_.observeChanges(std::move(handler));
    }
    std::optional<std::int64_t> changeCountAtLastAnswer() override {
        return ordersAnswers_ ? answeredAt_ : std::nullopt;
    }

private:
    sim::SimDesktop& desktop_;
    bool ordersAnswers_;
    int racesLeft_ = 1;
    std::optional<std::int64_t> answeredAt_;
};

} // namespace penwright::test_support
