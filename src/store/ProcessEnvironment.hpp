#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace penwright {

// Reads one variable of this process's environment; absent when unset. An unset HOME falls
// back to the password database.
std::optional<std::string> processEnvironmentVariable(std::string_view name);

} // namespace penwright
