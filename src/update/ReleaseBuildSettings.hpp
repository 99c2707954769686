#pragma once

#include "update/ReleaseKeys.hpp"

#include <optional>
#include <string>

namespace penwright {

// What the build says about this copy: its version and build number, the key its releases are
// signed with and a default feed URL (both empty unless the build configured them).
struct ReleaseBuildSettings {
    std::string version;
    std::string build;
    std::optional<ReleasePublicKey> releaseKey;
    std::optional<std::string> feedURL;

    static ReleaseBuildSettings current();
};

} // namespace penwright
