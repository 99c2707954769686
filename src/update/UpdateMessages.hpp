/*
 * Holds the updater's failure texts as compile-time constants, ordered by the step that produces
 * them: feed lookup, fetch and decoding, download, unpacking, bundle verification and install,
 * with the two prefixes last.
 */
#pragma once

// The updater's failure texts, shown after "Update check failed: " or "Install failed: ".
namespace penwright::update_messages {

inline constexpr const char* noFeed = "No update feed configured.";
// Shown on its own: without the key nothing downloaded could ever be installed, so nothing is.
inline constexpr const char* noReleaseKey =
    "This copy of Penwright was built without a release signing key, so it never checks for "
    "or downloads updates.";
// Also returned before any request when the feed URL is not an update URL.
inline constexpr const char* feedFetch = "Could not fetch update feed.";
inline constexpr const char* feedEncoding = "Update feed was not valid UTF-8.";
inline constexpr const char* downloadURL = "Invalid download URL in feed.";
// Also used when no archive path can be formed from the update, and when a verified archive cannot
// be kept under its final name.
inline constexpr const char* download = "Download failed or archive was empty.";
inline constexpr const char* extraction = "Archive extraction failed.";
inline constexpr const char* noBundle = "Archive did not contain a .app bundle.";
inline constexpr const char* signature = "Downloaded bundle failed code-signature verification.";
inline constexpr const char* signerInformation =
    "Could not read signature information from downloaded bundle.";
inline constexpr const char* identifier =
    "Downloaded bundle identifier does not match the running app.";
inline constexpr const char* team =
    "Downloaded bundle TeamIdentifier does not match the expected value.";
inline constexpr const char* notarization =
    "Downloaded bundle failed spctl notarization assessment.";
// Also shown when the bundle's Info file cannot be read at all.
inline constexpr const char* version = "Downloaded bundle version does not match the feed.";
inline constexpr const char* installBundle = "Cannot find extracted bundle to install.";
inline constexpr const char* installCopy =
    "Could not put the new release together beside the installed one.";
inline constexpr const char* installDestination =
    "The running copy of Penwright was not installed from a release.";

// check() puts checkPrefix before each of its failures; install() puts installPrefix before each
// of its own.
inline constexpr const char* checkPrefix = "Update check failed: ";
inline constexpr const char* installPrefix = "Install failed: ";

} // namespace penwright::update_messages
