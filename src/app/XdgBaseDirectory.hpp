#pragma once

#include "store/DataDirectory.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace penwright {

// Reads this process's environment; an unset HOME falls back to the password database.
std::optional<std::string> processEnvironmentVariable(std::string_view name);

// An XDG base directory: `$variable` when it holds an absolute path, else `$HOME/fallback`
// (e.g. "XDG_CONFIG_HOME" and ".config"). Empty and relative values count as unset. Absent
// when neither is known.
std::optional<std::filesystem::path> xdgBaseDirectory(const EnvironmentLookup& environment,
                                                      std::string_view variable,
                                                      std::string_view homeRelativeFallback);

} // namespace penwright
