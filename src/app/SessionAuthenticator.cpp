/*
 * Keeps the archive's unlocked flag and last error. unlock asks the owner through
 * OwnerAuthenticating, and lock runs whenever the session resigns active or the screens sleep.
 * Every change goes through update, which calls onChange only when the flag or the error actually
 * differs.
 */
#include "app/SessionAuthenticator.hpp"

#include "platform/Awaitables.hpp"

#include <utility>

namespace penwright {

SessionAuthenticator::SessionAuthenticator(OwnerAuthenticating& owner,
                                           SessionEventsObserving& sessionEvents)
    : owner_(owner) {
    // The handlers die with the subscriptions, which die with the authenticator.
    observers_.push_back(sessionEvents.observeSessionDidResignActive([this] { lock(); }));
    observers_.push_back(sessionEvents.observeScreensDidSleep([this] { lock(); }));
}

Task<bool> SessionAuthenticator::unlock(std::string reason) {
    if (auto available = owner_.canAuthenticate(); !available) {
        // An empty platform reason is replaced by unavailableText; the current lock state is kept.
        update(isUnlocked_,
               available.error().empty() ? std::string(unavailableText) : available.error());
        co_return false;
    }
    const std::weak_ptr<int> alive = lifetime_;
    // reason lives in the coroutine frame, so the captured reference stays valid while the prompt
    // is pending.
    Expected<bool, std::string> answer = co_await awaitCallback<Expected<bool, std::string>>(
        [this, &reason](std::function<void(Expected<bool, std::string>)> done) {
            owner_.authenticate(reason, std::string(cancelTitle), std::move(done));
        });
    // Destroyed while awaiting: answer false without touching any member.
    if (alive.expired()) {
        co_return false;
    }
    if (!answer) {
        update(isUnlocked_, answer.error());
        co_return false;
    }
    // A successful answer of false locks and clears the error, just as true unlocks and clears it.
    update(*answer, std::nullopt);
    co_return *answer;
}

void SessionAuthenticator::lock() {
    update(false, std::nullopt);
}

void SessionAuthenticator::update(bool unlocked, std::optional<std::string> error) {
    if (isUnlocked_ == unlocked && lastError_ == error) {
        return;
    }
    isUnlocked_ = unlocked;
    lastError_ = std::move(error);
    if (onChange) {
        onChange();
    }
}

} // namespace penwright
