/*
 * Decides whether an unpacked bundle may be installed by running a fixed chain of checks and
 * returning the first failing check's message, or Done when all pass. The signer from the
 * signature check selects the signer information, whose key=value text then answers the identifier
 * and team checks. The version check reads the bundle's own Info file separately.
 */
#include "update/ReleaseVerification.hpp"

#include "store/FileBytes.hpp"
#include "update/BundleManifest.hpp"
#include "update/BundleSignature.hpp"
#include "update/KeyValueText.hpp"
#include "update/UpdateMessages.hpp"

namespace penwright {
namespace {

Unexpected<std::string> failure(const char* message) {
    return unexpected(std::string(message));
}

// Whether `information` holds exactly the line "name=value": a longer identifier that merely
// starts with the expected one does not count.
bool hasLine(const std::string& information, const std::string& name, const std::string& value) {
    // The whole text is parsed again on every call, and a value is compared whole and exactly.
    const auto values = parseKeyValueText(information);
    const auto found = values.find(name);
    return found != values.end() && found->second == value;
}

} // namespace

Expected<Done, std::string> verifyRelease(const std::filesystem::path& bundle,
                                          const std::string& expectedVersion,
                                          const ReleaseTrust& trust) {
    namespace messages = update_messages;
    const auto signer = verifiedBundleSigner(bundle);
    if (!signer) {
        return failure(messages::signature);
    }
    const auto information = bundleSignerInformation(bundle, *signer);
    if (!information) {
        return failure(messages::signerInformation);
    }
    if (!hasLine(*information, "Identifier", trust.bundleIdentifier)) {
        return failure(messages::identifier);
    }
    // The signer's TeamIdentifier must equal the release key's fingerprint, and also the
    // environment's expected team when one is given. With no release key this is false, so every
    // bundle fails here.
    const bool trustedKey =
        trust.releaseKey &&
        hasLine(*information, "TeamIdentifier", releaseKeyFingerprint(*trust.releaseKey)) &&
        (!trust.expectedTeam || hasLine(*information, "TeamIdentifier", *trust.expectedTeam));
    if (!trustedKey) {
        return failure(messages::team);
    }
    // When notarization is required, a missing check function counts as a failed assessment.
    if (trust.requireNotarization &&
        !(trust.notarizationCheck && trust.notarizationCheck(bundle))) {
        return failure(messages::notarization);
    }
    // A missing Info file and a missing or different CFBundleShortVersionString both fail with the
    // version message.
    const auto info = readFileBytes(bundle / bundleInfoPath);
    if (!info) {
        return failure(messages::version);
    }
    const auto values = parseKeyValueText(
        std::string_view(reinterpret_cast<const char*>(info->data()), info->size()));
    const auto version = values.find("CFBundleShortVersionString");
    if (version == values.end() || version->second != expectedVersion) {
        return failure(messages::version);
    }
    return Done{};
}

} // namespace penwright
