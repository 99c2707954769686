#pragma once

#include "model/Expected.hpp"

#include <functional>
#include <string>

namespace penwright {

// Proof that the person at the keyboard is the account's owner (their login password).
class OwnerAuthenticating {
public:
    virtual ~OwnerAuthenticating() = default;

    // Whether the owner can be asked at all. Fails with the platform's reason, which may be
    // empty when it gives none.
    virtual Expected<Done, std::string> canAuthenticate() = 0;

    // Asks the owner, explaining why with `reason`; the prompt's cancel button reads
    // `cancelTitle`. `done` runs once on the main loop with the answer, or with the failure's
    // description (cancelled, wrong password, locked out).
    virtual void authenticate(const std::string& reason, const std::string& cancelTitle,
                              std::function<void(Expected<bool, std::string>)> done) = 0;
};

} // namespace penwright
