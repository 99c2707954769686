/*
 * Takes an exclusive, non-blocking flock on a lock file inside the data directory and keeps its
 * descriptor while the object lives. A move hands the descriptor over and leaves -1 behind, which
 * the destructor and move assignment treat as holding nothing.
 */
#include "app/InstanceLock.hpp"

#include "store/PrivateFolder.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace penwright {

Expected<InstanceLock, std::string>
InstanceLock::acquire(const std::filesystem::path& dataDirectory) {
    if (auto prepared = preparePrivateFolder(dataDirectory); !prepared) {
        return unexpected(prepared.error());
    }
    const auto path = dataDirectory / fileName;
    // A link in place of the lock file would have us create or lock a file elsewhere.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        return unexpected("The data folder cannot be locked: " + std::string(std::strerror(errno)));
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved first because close() may overwrite it.
        const int reason = errno;
        ::close(descriptor);
        // With LOCK_NB, EWOULDBLOCK means another open descriptor already holds the exclusive
        // lock.
        if (reason == EWOULDBLOCK) {
            return unexpected(std::string("Penwright is already running for this data folder."));
        }
        return unexpected("The data folder cannot be locked: " +
                          std::string(std::strerror(reason)));
    }
    return InstanceLock(descriptor);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        // Any lock this object held is released before it takes over the other's descriptor.
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    if (descriptor_ >= 0) {
        ::close(descriptor_); // closing releases the lock
    }
}

} // namespace penwright
