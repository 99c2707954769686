#pragma once

#include "platform/sim/SimDesktop.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace penwright::test_support {

// The simulated pasteboard, except that another copy ("newer") lands while the first text is
// being read. Where `ordersAnswers`, it tells which change the answer belonged to, as X11 can.
class RacingPasteboard final : public PasteboardProviding {
public:
    explicit RacingPasteboard(sim::SimDesktop& inner, bool ordersAnswers = false)
        : inner_(inner), ordersAnswers_(ordersAnswers) {}

    std::int64_t changeCount() override { return inner_.changeCount(); }
    std::vector<PasteboardItem> items() override { return inner_.items(); }
    std::vector<std::string> types() override { return inner_.types(); }
    std::optional<std::string> string() override {
        auto text = inner_.string();
        answeredAt_ = inner_.changeCount();
        if (racesLeft_-- > 0) {
            inner_.copyText("newer");
        }
        return text;
    }
    std::optional<std::vector<std::uint8_t>> data(std::string_view type) override {
        return inner_.data(type);
    }
    void clear() override { inner_.clear(); }
    bool setString(std::string_view text) override { return inner_.setString(text); }
    bool writeItems(const std::vector<PasteboardItem>& items) override {
        return inner_.writeItems(items);
    }
    std::optional<std::vector<ProcessId>> contentFetchers() override {
        return inner_.contentFetchers();
    }
    std::unique_ptr<Subscription> observeChanges(std::function<void()> handler) override {
        return inner_.observeChanges(std::move(handler));
    }
    std::optional<std::int64_t> changeCountAtLastAnswer() override {
        return ordersAnswers_ ? answeredAt_ : std::nullopt;
    }

private:
    sim::SimDesktop& inner_;
    bool ordersAnswers_;
    int racesLeft_ = 1;
    std::optional<std::int64_t> answeredAt_;
};

} // namespace penwright::test_support
