#pragma once

#include "platform/Accessibility.hpp"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

typedef struct _AtspiAccessible AtspiAccessible;

namespace penwright::linux_platform {

// The elements below `root` that may be fields, through the application's Collection interface
// (GetMatches), which searches its tree inside the application in one request: every element of
// a role the core names one of `roles` (AtspiRoles.hpp) or that can be checked, then every
// element with the EDITABLE state. Together these hold every element the Linux backend calls
// editable or settable. Absent when the application offers no such interface (Qt, GTK 4) or a
// request fails.
std::optional<std::vector<Element>> searchFieldCandidates(AtspiAccessible* root,
                                                          std::span<const std::string_view> roles);

} // namespace penwright::linux_platform
