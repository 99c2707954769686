#include "update/BundleSignature.hpp"

#include "model/Base64.hpp"
#include "store/FileBytes.hpp"
#include "update/BundleManifest.hpp"
#include "update/KeyValueText.hpp"

#include <fstream>

namespace penwright {
namespace {

std::optional<std::string> readText(const std::filesystem::path& file) {
    const auto bytes = readFileBytes(file);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

} // namespace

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
    return static_cast<bool>(out.flush());
}

std::optional<ReleasePublicKey> verifiedBundleSigner(const std::filesystem::path& bundle) {
    const auto text = readText(bundle / bundleSignaturePath);
    if (!text) {
        return std::nullopt;
    }
    const auto fields = parseKeyValueText(*text);
    const auto key = fields.find("key");
    const auto signatureText = fields.find("signature");
    if (key == fields.end() || signatureText == fields.end()) {
        return std::nullopt;
    }
    const auto publicKey = releasePublicKeyFromBase64(key->second);
    const auto signatureBytes = base64::decode(signatureText->second);
    ReleaseSignatureBytes signature{};
    if (!publicKey || !signatureBytes || signatureBytes->size() != signature.size()) {
        return std::nullopt;
    }
    std::copy(signatureBytes->begin(), signatureBytes->end(), signature.begin());
    const auto manifest = bundleManifest(bundle);
    if (!manifest || !verifyReleaseData(*publicKey, *manifest, signature)) {
        return std::nullopt;
    }
    return publicKey;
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
    return "Identifier=" + identifier->second +
           "\nTeamIdentifier=" + releaseKeyFingerprint(signer) + "\n";
}

} // namespace penwright
