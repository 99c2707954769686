#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace penwright {

// Ed25519 keys as their raw 32 bytes, signatures as their raw 64 bytes (OpenSSL).
using ReleasePublicKey = std::array<std::uint8_t, 32>;
using ReleasePrivateKey = std::array<std::uint8_t, 32>;
using ReleaseSignatureBytes = std::array<std::uint8_t, 64>;

struct ReleaseKeyPair {
    ReleasePrivateKey privateKey;
    ReleasePublicKey publicKey;

    static ReleaseKeyPair generate();
};

ReleaseSignatureBytes signReleaseData(const ReleasePrivateKey& key, std::string_view data);
bool verifyReleaseData(const ReleasePublicKey& key, std::string_view data,
                       const ReleaseSignatureBytes& signature);

// Names the key that signed a release: the lowercase hex SHA-256 of its raw bytes.
std::string releaseKeyFingerprint(const ReleasePublicKey& key);

// A public key from its base64 text (as in the build setting); absent when malformed.
std::optional<ReleasePublicKey> releasePublicKeyFromBase64(std::string_view text);

// Lowercase hex SHA-256 of bytes, and of a file's content (absent when unreadable).
std::string sha256Hex(std::string_view bytes);
std::optional<std::string> fileSha256Hex(const std::filesystem::path& file);

} // namespace penwright
