/*
 * Builds a file's identity from stat results, and looks one up by path, treating a missing file as
 * absent rather than as an error.
 */
#include "store/FileIdentity.hpp"

#include <cerrno>

namespace penwright {

FileIdentity FileIdentity::of(const struct stat& info) {
    return FileIdentity{
        static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
        static_cast<std::int64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
        static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

Expected<std::optional<FileIdentity>, FileError> fileIdentityAt(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Only ENOENT means nothing is there; any other failure, such as EACCES, is an error, so
        // an unreadable path is not mistaken for a missing one.
        if (errno == ENOENT) {
            return std::optional<FileIdentity>();
        }
        return unexpected(FileError{"examine", path, errno});
    }
    return std::optional<FileIdentity>(FileIdentity::of(info));
}

} // namespace penwright
