#pragma once

#include "app/SessionFacts.hpp"

#include <functional>
#include <map>
#include <string>

namespace penwright::linux_platform {

// The variables a session is told from, by name; a missing name reads as empty.
using EnvironmentMap = std::map<std::string, std::string, std::less<>>;

// The variables sessionFromEnvironment reads, taken from this process's environment.
EnvironmentMap sessionEnvironment();

// What the environment alone says: the session kind, the compositor family where the desktop
// names it, the desktop's name and whether an X display runs beside Wayland. The Wayland
// protocol facts stay false; the accessibility bus is left as assumed.
SessionFacts sessionFromEnvironment(const EnvironmentMap& environment);

} // namespace penwright::linux_platform
