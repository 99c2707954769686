#pragma once

#include "store/SecureBytes.hpp"

#include <functional>
#include <optional>
#include <string>

namespace penwright {

// Asks the person at the keyboard for their login password, for the owner authentication that
// checks it. The password travels in a wiping buffer and is never kept by the prompt.
class PasswordPrompting {
public:
    virtual ~PasswordPrompting() = default;

    // Shows `reason`, with a cancel button reading `cancelTitle` and, when present, what went
    // wrong last time (`previousError`). `answer` runs once on the main loop: with the password
    // typed (UTF-8, no terminator), or with nothing when the person cancelled.
    virtual void ask(const std::string& reason, const std::string& cancelTitle,
                     std::optional<std::string> previousError,
                     std::function<void(std::optional<SecureBytes>)> answer) = 0;
};

} // namespace penwright
