#pragma once

#include <filesystem>

namespace penwright {

// Copies a verified release folder to `destination`, which must not exist, whatever modes the
// archive gave it: folders 0755, files 0755 when their owner may run them and 0644 otherwise,
// symbolic links as they are. False (leaving what was copied) on anything else or any failure.
bool copyReleaseWithPlainModes(const std::filesystem::path& source,
                               const std::filesystem::path& destination);

} // namespace penwright
