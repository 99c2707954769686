#include "store/FileBytes.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace penwright {

Expected<std::vector<std::uint8_t>, FileError> readFileBytes(const std::filesystem::path& path,
                                                             FileIdentity* identity) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return unexpected(FileError{"read", path, errno});
    }
    struct stat info {};
    std::size_t capacity = 1 << 16;
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        // One byte more than the size, so that end of file is seen without another resize.
        capacity = static_cast<std::size_t>(info.st_size) + 1;
    }
    // Read until end of file rather than trusting the size: the file may change meanwhile.
    std::vector<std::uint8_t> bytes(capacity);
    std::size_t length = 0;
    for (;;) {
        if (length == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t count = ::read(fd, bytes.data() + length, bytes.size() - length);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int code = errno;
            ::close(fd);
            return unexpected(FileError{"read", path, code});
        }
        if (count == 0) {
            break;
        }
        length += static_cast<std::size_t>(count);
    }
    bytes.resize(length);
    // After the reading: the size and time of what was read, even if it grew meanwhile.
    if (identity != nullptr && ::fstat(fd, &info) == 0) {
        *identity = FileIdentity::of(info);
    }
    ::close(fd);
    return bytes;
}

bool writeAllBytes(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace penwright
