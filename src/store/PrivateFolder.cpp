/*
 * Checks that a data folder belongs to this user and is not writable by group or others, and can
 * create it and narrow it to 0700. Both entry points strip a trailing separator. openChecked then
 * examines the name with lstat, opens it as a directory and judges the open descriptor with fstat;
 * the prepare path also applies fchmod to that same descriptor.
 */
#include "store/PrivateFolder.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace penwright {
namespace {

std::filesystem::path withoutTrailingSeparator(const std::filesystem::path& folder) {
    // For example "/data/Penwright/" becomes "/data/Penwright", so lstat examines a link itself
    // instead of resolving through it.
    return folder.has_filename() || !folder.has_parent_path() ? folder : folder.parent_path();
}

std::string refusal(const std::filesystem::path& folder, const std::string& reason) {
    return "Penwright will not use the data folder " + folder.string() + ": " + reason + ".";
}

std::string systemReason(int code) {
    return std::strerror(code);
}

// Checks the folder itself and, when it passes, returns it opened: the later steps then act on
// what was checked even if the name is swapped meanwhile.
Expected<int, std::string> openChecked(const std::filesystem::path& folder) {
    struct stat link {};
    if (::lstat(folder.c_str(), &link) != 0) {
        return unexpected(refusal(folder, systemReason(errno)));
    }
    // A link owned by another user is refused before it is followed; this user's own link is
    // followed by the open below.
    if (S_ISLNK(link.st_mode) && link.st_uid != ::geteuid()) {
        return unexpected(refusal(folder, "it is a link that belongs to another user"));
    }
    // O_DIRECTORY makes a plain file fail with ENOTDIR, which gets its own message.
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        const int code = errno;
        return unexpected(refusal(folder, code == ENOTDIR ? std::string("it is not a folder")
                                                          : systemReason(code)));
    }
    struct stat info {};
    std::string reason;
    if (::fstat(descriptor, &info) != 0) {
        reason = systemReason(errno);
    } else if (info.st_uid != ::geteuid()) {
        reason = "it belongs to another user";
    } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reason = "other users can write to it (it must be writable by you alone)";
    }
    if (!reason.empty()) {
        ::close(descriptor);
        return unexpected(refusal(folder, reason));
    }
    return descriptor;
}

} // namespace

Expected<Done, std::string> checkPrivateFolder(const std::filesystem::path& folder) {
    auto opened = openChecked(withoutTrailingSeparator(folder));
    if (!opened) {
        return unexpected(opened.error());
    }
    ::close(*opened);
    return Done{};
}

Expected<Done, std::string> preparePrivateFolder(const std::filesystem::path& given) {
    const std::filesystem::path folder = withoutTrailingSeparator(given);
    if (folder.has_parent_path()) {
        std::error_code ignored; // a missing parent shows as mkdir's own error below
        std::filesystem::create_directories(folder.parent_path(), ignored);
    }
    // EEXIST is accepted because whatever already has the name is judged by openChecked next.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return unexpected(refusal(folder, systemReason(errno)));
    }
    auto opened = openChecked(folder);
    if (!opened) {
        return unexpected(opened.error());
    }
    struct stat info {};
    // Only the permission bits are compared, so 0755 becomes 0700 and a folder already at 0700 is
    // left alone; fchmod acts on the checked descriptor, not the name.
    if (::fstat(*opened, &info) == 0 && (info.st_mode & 07777) != 0700) {
        ::fchmod(*opened, 0700); // failure only leaves read access as it was
    }
    ::close(*opened);
    return Done{};
}

} // namespace penwright
