#pragma once

#include <optional>

namespace penwright::linux_platform {

// The accessibility switch of the session: the "IsEnabled" property of "org.a11y.Status" on the
// accessibility bus launcher ("org.a11y.Bus" on the session bus). Toolkits expose their
// applications only while it is on, and most read it at start-up.
namespace atspi_status {

// Absent when the launcher cannot be reached (no session bus, no at-spi2-core).
std::optional<bool> isEnabled();
// True when the launcher accepted the new value.
bool setEnabled(bool enabled);
// The launcher answers with the accessibility bus address.
bool busIsReachable();

} // namespace atspi_status

} // namespace penwright::linux_platform
