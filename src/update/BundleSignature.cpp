/*
 * Writes and checks the signature of a release folder. signBundle hashes the folder through
 * bundleManifest, signs that text and stores the key and signature as key=value lines in
 * Contents/Signature. verifiedBundleSigner reads that file back, rebuilds the manifest from what
 * is on disk and checks the signature against it. bundleSignerInformation describes a signer the
 * caller already holds, using the identifier in Contents/Info.
 */
#include "update/BundleSignature.hpp"

#include "model/Base64.hpp"
#include "update/BundleManifest.hpp"
#include "update/KeyValueText.hpp"

#include <fstream>
#include <sstream>

namespace penwright {
namespace {

// The signature and the bundle's identity are a few lines: anything larger, or anything but a
// plain file (a link to a device, a pipe), is not read at all.
constexpr std::uintmax_t maximumTextBytes = 64 * 1024;

// Reads a small plain file whole; symlink_status makes a link at this path fail instead of being
// followed.
std::optional<std::string> readText(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(file, error);
    if (error || !std::filesystem::is_regular_file(status) ||
        std::filesystem::file_size(file, error) > maximumTextBytes || error) {
        return std::nullopt;
    }
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    if (!stream || !(text << stream.rdbuf())) {
        return std::nullopt;
    }
    std::string bytes = std::move(text).str();
    // The size is checked again after reading, since the file may have grown after file_size was
    // taken.
    if (bytes.size() > maximumTextBytes) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

std::optional<BundleSignatureFile> parseBundleSignature(std::string_view text) {
    const auto fields = parseKeyValueText(text);
    const auto key = fields.find("key");
    const auto signatureText = fields.find("signature");
    if (key == fields.end() || signatureText == fields.end()) {
        return std::nullopt;
    }
    const auto publicKey = releasePublicKeyFromBase64(key->second);
    const auto signatureBytes = base64::decode(signatureText->second);
    BundleSignatureFile file{};
    // The key must decode to 32 bytes and the signature to exactly 64; anything else is refused,
    // never truncated or padded.
    if (!publicKey || !signatureBytes || signatureBytes->size() != file.signature.size()) {
        return std::nullopt;
    }
    file.key = *publicKey;
    std::copy(signatureBytes->begin(), signatureBytes->end(), file.signature.begin());
    return file;
}

bool signBundle(const std::filesystem::path& bundle, const ReleaseKeyPair& signer) {
    const auto manifest = bundleManifest(bundle);
    if (!manifest) {
        return false;
    }
    const ReleaseSignatureBytes signature = signReleaseData(signer.privateKey, *manifest);
    const std::string text = renderKeyValueText(
        {{"key", base64::encode({signer.publicKey.begin(), signer.publicKey.end()})},
         {"signature", base64::encode({signature.begin(), signature.end()})}});
    std::ofstream out(bundle / bundleSignaturePath, std::ios::binary | std::ios::trunc);
    out << text;
    // flush reports whether the text reached the file, so a write that fails gives false.
    return static_cast<bool>(out.flush());
}

std::optional<ReleasePublicKey> verifiedBundleSigner(const std::filesystem::path& bundle) {
    const auto text = readText(bundle / bundleSignaturePath);
    if (!text) {
        return std::nullopt;
    }
    // The signature file is parsed before the manifest is built, so a missing or malformed one
    // fails without hashing the whole bundle.
    const auto file = parseBundleSignature(*text);
    if (!file) {
        return std::nullopt;
    }
    const auto manifest = bundleManifest(bundle);
    // The manifest is rebuilt now, so any file added, removed, changed or given a different
    // execute bit since signing makes the check fail.
    if (!manifest || !verifyReleaseData(file->key, *manifest, file->signature)) {
        return std::nullopt;
    }
    return file->key;
}

std::optional<std::string> bundleSignerInformation(const std::filesystem::path& bundle,
                                                   const ReleasePublicKey& signer) {
    const auto info = readText(bundle / bundleInfoPath);
    if (!info) {
        return std::nullopt;
    }
    const auto fields = parseKeyValueText(*info);
    const auto identifier = fields.find("CFBundleIdentifier");
    if (identifier == fields.end() || identifier->second.empty()) {
        return std::nullopt;
    }
    // The result is two lines, each ending in a line feed; the fingerprint part is 64 lowercase
    // hex digits.
    return "Identifier=" + identifier->second +
           "\nTeamIdentifier=" + releaseKeyFingerprint(signer) + "\n";
}

} // namespace penwright
