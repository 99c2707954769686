#pragma once

#include "model/Expected.hpp"

#include <filesystem>
#include <string>

namespace penwright {

// Only one Penwright may work on a data directory: two processes rewriting the same vault
// would lose each other's changes. The lock is held while this object lives and released by
// the system if the process dies.
class InstanceLock {
public:
    static constexpr const char* fileName = ".instance.lock";

    // Creates the directory (0700) when missing. Fails with a message for the user when another
    // instance holds the directory or the directory is not this user's alone.
    static Expected<InstanceLock, std::string> acquire(const std::filesystem::path& dataDirectory);

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

private:
    explicit InstanceLock(int descriptor) : descriptor_(descriptor) {}
    int descriptor_ = -1;
};

} // namespace penwright
