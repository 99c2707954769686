#pragma once

#include "update/ReleaseKeys.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace penwright {

// What Contents/Signature holds: the signer's public key and its signature over the manifest.
struct BundleSignatureFile {
    ReleasePublicKey key;
    ReleaseSignatureBytes signature;
};

// Reads the text of Contents/Signature ("key=" and "signature=" lines, each base64 of the raw
// bytes); absent when either is missing or not of the right length.
std::optional<BundleSignatureFile> parseBundleSignature(std::string_view text);

// Signs a release bundle: writes Contents/Signature with the signer's public key and the
// signature over the bundle's manifest. False when the manifest or the file cannot be made.
bool signBundle(const std::filesystem::path& bundle, const ReleaseKeyPair& signer);

// The key that signed `bundle` when its signature is intact and matches the manifest of what
// the bundle holds now; absent otherwise.
std::optional<ReleasePublicKey> verifiedBundleSigner(const std::filesystem::path& bundle);

// Who signed an intact bundle, as text lines: "Identifier=" + the bundle identifier from
// Contents/Info and "TeamIdentifier=" + the signing key's fingerprint. Absent when Contents/Info
// is missing or names no identifier.
std::optional<std::string> bundleSignerInformation(const std::filesystem::path& bundle,
                                                   const ReleasePublicKey& signer);

} // namespace penwright
