#pragma once

#include "app/OwnerAuthenticating.hpp"
#include "app/SessionEventsObserving.hpp"
#include "platform/Task.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace penwright {

// Keeps the private archive hidden in the interface until the owner authenticates, and hides
// it again when the screens sleep or the session changes. It encrypts nothing: the vault is
// always encrypted at rest, and fills keep working while the archive is locked. Used on the
// main loop only; every start is locked.
class SessionAuthenticator {
public:
    static constexpr std::string_view unavailableText =
        "Login password authentication is unavailable.";
    static constexpr std::string_view cancelTitle = "Cancel";

    // Starts watching for screen sleep and session changes.
    SessionAuthenticator(OwnerAuthenticating& owner, SessionEventsObserving& sessionEvents);
    SessionAuthenticator(const SessionAuthenticator&) = delete;
    SessionAuthenticator& operator=(const SessionAuthenticator&) = delete;

    bool isUnlocked() const { return isUnlocked_; }
    const std::optional<std::string>& lastError() const { return lastError_; }

    // Asks the owner to authenticate, explaining why with `reason`; answers whether the archive
    // is now unlocked. A failure leaves the lock as it was and keeps its description in
    // lastError.
    Task<bool> unlock(std::string reason);
    // Hides the archive and forgets the last error.
    void lock();

    // Called after isUnlocked or lastError changed.
    std::function<void()> onChange;

private:
    void update(bool unlocked, std::optional<std::string> error);

    OwnerAuthenticating& owner_;
    bool isUnlocked_ = false;
    std::optional<std::string> lastError_;
    std::vector<std::unique_ptr<Subscription>> observers_;
    // Expires with the authenticator: an answer that arrives later changes nothing.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace penwright
