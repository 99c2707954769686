#pragma once

#include "model/Expected.hpp"
#include "store/FileError.hpp"
#include "store/FileIdentity.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <sys/types.h>

namespace penwright {

// Replaces the file at `path` with `bytes` so that a reader, or the next start after a crash or
// power loss, sees either the whole old file or the whole new one. The new content goes to a
// temporary file in the same folder, created with `mode` before any byte is written, flushed to
// disk, renamed over `path`, and the folder entry is flushed too. On failure the old file is
// left as it was and the temporary is removed. After a success, temporaries of `path` that a
// killed writer left behind (older than ten minutes) are removed too.
//
// A folder flush that fails after the rename is reported: the new file is in place, but it may
// not survive a power loss.
struct AtomicWriteHooks {
    // Asked once the new content is flushed, just before it replaces the old file; false stops
    // the write (failing with ECANCELED) and leaves the old file as it was.
    std::function<bool()> mayReplace;
    // The file must not exist: the write only creates it, failing with EEXIST when another
    // writer made one after the last look (where the file system can tell).
    bool createOnly = false;
    // Told the new file's identity as soon as it is in place, even when the folder flush fails.
    std::function<void(const FileIdentity&)> replaced;
    // Flushes the folder (an open descriptor of it); fsync unless a test stands in.
    std::function<int(int)> syncFolder;
};

Expected<Done, FileError> writeFileAtomically(const std::filesystem::path& path,
                                              std::span<const std::uint8_t> bytes,
                                              mode_t mode = 0600,
                                              const AtomicWriteHooks& hooks = {});

} // namespace penwright
