#pragma once

#include <filesystem>
#include <optional>

namespace penwright {

// The release folder a program runs from: "X.app" when the program is X.app/bin/<name>. Absent
// for a program anywhere else (a build tree, a system package), which updates never replace.
std::optional<std::filesystem::path> installedReleaseBundle(const std::filesystem::path& program);

} // namespace penwright
