#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace penwright {

// Reads one environment variable; absent when unset.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The folder that holds the vault and the legacy profile file:
//   $PENWRIGHT_DATA_DIR when set (tests, portable use), else
//   $XDG_DATA_HOME/Penwright when that is an absolute path, else
//   $HOME/.local/share/Penwright when the home folder is known, else
//   Penwright inside `temporaryDirectory`.
// Empty variables count as unset.
std::filesystem::path applicationDataDirectory(const EnvironmentLookup& environment,
                                               const std::filesystem::path& temporaryDirectory);

// The same for this process: its environment (the home folder falls back to the password
// database) and the system's temporary directory.
std::filesystem::path applicationDataDirectory();

} // namespace penwright
