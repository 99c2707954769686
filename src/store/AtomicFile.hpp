#pragma once

#include "model/Expected.hpp"
#include "store/FileError.hpp"

#include <cstdint>
#include <filesystem>
#include <span>
#include <sys/types.h>

namespace penwright {

// Replaces the file at `path` with `bytes` so that a reader, or the next start after a crash or
// power loss, sees either the whole old file or the whole new one. The new content goes to a
// temporary file in the same folder, created with `mode` before any byte is written, flushed to
// disk, renamed over `path`, and the folder entry is flushed too. On failure the old file is
// left as it was and the temporary is removed. After a success, temporaries of `path` that a
// killed writer left behind (older than ten minutes) are removed too.
Expected<Done, FileError> writeFileAtomically(const std::filesystem::path& path,
                                              std::span<const std::uint8_t> bytes,
                                              mode_t mode = 0600);

} // namespace penwright
