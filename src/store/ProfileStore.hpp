#pragma once

#include "store/PersonalProfile.hpp"

#include <filesystem>
#include <optional>

namespace penwright {

// Finds and reads the legacy "personal-profile.json". It never writes or removes the file.
class ProfileStore {
public:
    // An absent `fileURL` means "personal-profile.json" in the application's data directory.
    explicit ProfileStore(std::optional<std::filesystem::path> fileURL = std::nullopt);

    // The application's data directory, shared with the vault.
    static std::filesystem::path applicationSupportDirectory();

    const std::filesystem::path& fileURL() const { return fileURL_; }

    // The stored record; an empty one when the file is missing, unreadable or malformed, or its
    // folder is not this user's alone.
    PersonalProfile load() const;

private:
    std::filesystem::path fileURL_;
};

} // namespace penwright
