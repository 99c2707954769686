#pragma once

#include <filesystem>
#include <optional>

namespace penwright {

// The release folder a program runs from: "X.app" when the program is X.app/bin/<name>. Absent
// for a program anywhere else (a build tree, a system package), which updates never replace.
std::optional<std::filesystem::path> installedReleaseBundle(const std::filesystem::path& program);

// Hidden folders beside an installed release `bundle` (".X.app.new", ".X.app.previous"): where an
// update is put together before it takes the release's place, and where the release it replaced
// waits until the new one has started.
std::filesystem::path incomingReleaseFolder(const std::filesystem::path& bundle);
std::filesystem::path previousReleaseFolder(const std::filesystem::path& bundle);

} // namespace penwright
