#pragma once

#include "model/Expected.hpp"

#include <string>

namespace penwright {

// The desktop's record of Penwright as an application started at login.
class LoginItemManaging {
public:
    virtual ~LoginItemManaging() = default;

    // The desktop will start Penwright at the next login.
    virtual bool isEnabled() = 0;
    // Failures carry a description for the user.
    virtual Expected<Done, std::string> registerLoginItem() = 0;
    virtual Expected<Done, std::string> unregisterLoginItem() = 0;
};

} // namespace penwright
