#pragma once

#include "app/OwnerAuthenticating.hpp"

#include <optional>
#include <string>
#include <vector>

namespace penwright::sim {

// An owner-authentication prompt a test answers.
class SimOwnerAuthenticator final : public OwnerAuthenticating {
public:
    // Present: authentication cannot be evaluated, with this reason (may be empty).
    std::optional<std::string> unavailableReason;
    // Present: prompts are answered at once with it. Absent: they wait for answerPrompt.
    std::optional<Expected<bool, std::string>> promptAnswer;

    struct Prompt {
        std::string reason;
        std::string cancelTitle;
    };
    std::vector<Prompt> prompts; // every prompt shown, in order

    bool hasPendingPrompt() const { return static_cast<bool>(pending_); }
    void answerPrompt(Expected<bool, std::string> answer) {
        auto done = std::move(pending_);
        pending_ = nullptr;
        if (done) {
            done(std::move(answer));
        }
    }

    Expected<Done, std::string> canAuthenticate() override {
        if (unavailableReason) {
            return unexpected(*unavailableReason);
        }
        return Done{};
    }

    void authenticate(const std::string& reason, const std::string& cancelTitle,
                      std::function<void(Expected<bool, std::string>)> done) override {
        prompts.push_back(Prompt{reason, cancelTitle});
        if (promptAnswer) {
            done(*promptAnswer);
        } else {
            pending_ = std::move(done);
        }
    }

private:
    std::function<void(Expected<bool, std::string>)> pending_;
};

} // namespace penwright::sim
