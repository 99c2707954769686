/*
 * Locates the legacy profile file and loads it, giving an empty record on any failure, so the
 * caller never sees an error.
 */
#include "store/ProfileStore.hpp"

#include "store/DataDirectory.hpp"
#include "store/FileBytes.hpp"
#include "store/PrivateFolder.hpp"

#include <string_view>

namespace penwright {

ProfileStore::ProfileStore(std::optional<std::filesystem::path> fileURL)
    : fileURL_(fileURL ? std::move(*fileURL)
                       : applicationSupportDirectory() / "personal-profile.json") {}

std::filesystem::path ProfileStore::applicationSupportDirectory() {
    return applicationDataDirectory();
}

PersonalProfile ProfileStore::load() const {
    // A profile file planted in a folder others can write to is not the user's.
    if (!checkPrivateFolder(fileURL_.parent_path().empty() ? "." : fileURL_.parent_path())) {
        return {};
    }
    const auto bytes = readFileBytes(fileURL_);
    if (!bytes) {
        return {};
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Malformed JSON also yields an empty record rather than partly filled fields.
    return PersonalProfile::decode(text).value_or(PersonalProfile{});
}

} // namespace penwright
