#pragma once

#include "model/Expected.hpp"
#include "update/ReleaseKeys.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace penwright {

// What a downloaded bundle must satisfy to be installed.
struct ReleaseTrust {
    std::string bundleIdentifier;
    // The key releases are signed with; without it no bundle passes.
    std::optional<ReleasePublicKey> releaseKey;
    // A fingerprint the environment names; when present the signer must match it too.
    std::optional<std::string> expectedTeam;
    bool requireNotarization = false;
    std::function<bool(const std::filesystem::path&)> notarizationCheck;
};

// Checks, in order: the signature over the bundle's manifest, the signer information, the bundle
// identifier, the signing key, notarization when required, and Contents/Info's version against
// `expectedVersion`. Fails with the first failing check's message.
Expected<Done, std::string> verifyRelease(const std::filesystem::path& bundle,
                                          const std::string& expectedVersion,
                                          const ReleaseTrust& trust);

} // namespace penwright
