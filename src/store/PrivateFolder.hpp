#pragma once

#include "model/Expected.hpp"

#include <filesystem>
#include <string>

namespace penwright {

// The data folder holds the vault, the instance lock and the legacy profile file. Another user
// who could write to it (or who owns it) could swap those files or plant a profile for us to
// import, so such a folder is refused, never repaired.

// Passes when `folder` is a folder owned by this user that neither the group nor others may
// write to. A symbolic link is followed only when it is this user's own link. Changes nothing.
// Fails with a message for the user.
Expected<Done, std::string> checkPrivateFolder(const std::filesystem::path& folder);

// Creates `folder` with mode 0700 when it is missing (its parents as usual), checks it as
// above and narrows a folder that passes to 0700. A refused folder is left untouched.
Expected<Done, std::string> preparePrivateFolder(const std::filesystem::path& folder);

} // namespace penwright
