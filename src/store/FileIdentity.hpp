#pragma once

#include "model/Expected.hpp"
#include "store/FileError.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace penwright {

// Tells one file from another at the same path: a file put there by a copy, a restore or a
// mount differs in at least one of these.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    static FileIdentity of(const struct stat& info);

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file at `path` (links followed); absent when nothing is there.
Expected<std::optional<FileIdentity>, FileError> fileIdentityAt(const std::filesystem::path& path);

} // namespace penwright
