#pragma once

#include "app/LoginItemManaging.hpp"
#include "model/Expected.hpp"

#include <string>

namespace penwright {

// Switches Penwright's own login item on and off. Holds no state of its own: the desktop's
// record is the truth.
class LaunchAtLoginController {
public:
    explicit LaunchAtLoginController(LoginItemManaging& loginItems) : loginItems_(loginItems) {}

    bool isEnabled() { return loginItems_.isEnabled(); }

    // Registers or unregisters only when the current status differs; a failure of the change
    // is passed on.
    Expected<Done, std::string> setEnabled(bool enabled);

private:
    LoginItemManaging& loginItems_;
};

} // namespace penwright
