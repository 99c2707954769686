#pragma once

#include "store/DataDirectory.hpp"
#include "store/ProcessEnvironment.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace penwright {

// An XDG base directory: `$variable` when it holds an absolute path, else `$HOME/fallback`
// (e.g. "XDG_CONFIG_HOME" and ".config"). Empty and relative values count as unset. Absent
// when neither is known.
std::optional<std::filesystem::path> xdgBaseDirectory(const EnvironmentLookup& environment,
                                                      std::string_view variable,
                                                      std::string_view homeRelativeFallback);

} // namespace penwright
