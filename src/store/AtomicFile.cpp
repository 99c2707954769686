#include "store/AtomicFile.hpp"

#include "model/Uuid.hpp"
#include "store/FileBytes.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace penwright {
namespace {

FileError failure(std::string operation, const std::filesystem::path& path, int code) {
    return FileError{std::move(operation), path, code};
}

// rename(2), or with `createOnly` one that never replaces an existing file; a file system that
// cannot promise that gets the plain rename (the caller has looked just before).
bool moveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to,
                   bool createOnly) {
    if (createOnly) {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS) {
            return false;
        }
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// A name no other writer (another process, or a leftover from a crash) is using.
std::filesystem::path temporaryPath(const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    temporary.replace_filename("." + path.filename().string() + ".tmp-" + Uuid::random().string());
    return temporary;
}

// Flushes the folder entry of a rename; 0 or the error number.
int syncDirectory(const std::filesystem::path& directory, const AtomicWriteHooks& hooks) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int synced = hooks.syncFolder ? hooks.syncFolder(fd) : ::fsync(fd);
    const int code = synced != 0 ? errno : 0;
    ::close(fd);
    // EINVAL: this file system has no way to flush a folder at all; nothing more can be done,
    // and the rename is as durable as it gets there.
    return code == EINVAL ? 0 : code;
}

// A writer killed between creating its temporary and the rename leaves the temporary behind
// (encrypted for the vault, but dead weight). Another process's write in progress is never
// that old.
void removeStaleTemporaries(const std::filesystem::path& path) {
    constexpr auto staleAge = std::chrono::minutes(10);
    const std::string prefix = "." + path.filename().string() + ".tmp-";
    const auto directory = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::error_code error;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (auto it = std::filesystem::directory_iterator(directory, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code statusError;
        // Only regular files we could have made: never through a link.
        if (!name.starts_with(prefix) || !it->is_regular_file(statusError) ||
            it->is_symlink(statusError)) {
            continue;
        }
        const auto modified = std::filesystem::last_write_time(it->path(), statusError);
        if (!statusError && now - modified > staleAge) {
            std::filesystem::remove(it->path(), statusError);
        }
    }
}

} // namespace

Expected<Done, FileError> writeFileAtomically(const std::filesystem::path& path,
                                              std::span<const std::uint8_t> bytes, mode_t mode,
                                              const AtomicWriteHooks& hooks) {
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        temporary = temporaryPath(path);
        // O_EXCL: never write through a file (or link) someone else put there; the mode applies
        // from creation, so the content is never readable by others, not even briefly.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return unexpected(failure("create a temporary file for", path, errno));
    }
    // The umask may have narrowed the mode at creation; set it exactly. A failure is harmless:
    // the file can only have been created narrower than asked.
    ::fchmod(fd, mode);

    auto abandon = [&](std::string operation) {
        const int code = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temporary.c_str());
        return unexpected(failure(std::move(operation), path, code));
    };

    if (!writeAllBytes(fd, bytes)) {
        return abandon("write");
    }
    if (::fsync(fd) != 0) {
        return abandon("flush");
    }
    // Renaming keeps the inode and the modification time: this is the new file's identity.
    struct stat written {};
    if (::fstat(fd, &written) != 0) {
        return abandon("write");
    }
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) {
        return abandon("write");
    }
    if (hooks.mayReplace && !hooks.mayReplace()) {
        errno = ECANCELED;
        return abandon("replace");
    }
    if (!moveIntoPlace(temporary, path, hooks.createOnly)) {
        return abandon("replace");
    }
    if (hooks.replaced) {
        hooks.replaced(FileIdentity::of(written));
    }
    removeStaleTemporaries(path);
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    if (const int code = syncDirectory(folder, hooks); code != 0) {
        return unexpected(failure("make sure the folder keeps", path, code));
    }
    return Done{};
}

} // namespace penwright
