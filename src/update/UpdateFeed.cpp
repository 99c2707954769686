/*
 * Validates the update feed and the URLs it names before the updater uses them. decodeUpdateFeed
 * checks UTF-8, parses the JSON and reads the required and optional members. It then requires the
 * version and build to be release names and the download URL to pass isUpdateURL, and finally
 * builds the id. The same release-name rule backs isReleaseName, which the update steps apply
 * before building file paths.
 */
#include "update/UpdateFeed.hpp"

#include "fields/UrlParts.hpp"
#include "model/UnicodeText.hpp"
#include "model/json/JsonReader.hpp"
#include "update/UpdateMessages.hpp"

#include <optional>
#include <string>
#include <utility>

namespace penwright {
namespace {

bool isLoopbackHost(std::string_view host) {
    return host == "127.0.0.1" || host == "localhost" || host == "::1";
}

// Why `text` cannot be part of a file name, if it cannot.
std::optional<std::string> releaseNameFault(std::string_view text) {
    // Refused before the character loop, which alone would let "." and ".." through, since both
    // consist of allowed characters.
    if (text.empty() || text == "." || text == "..") {
        return "not a version or build number";
    }
    // Only ASCII letters, digits and four marks pass, so a slash, a backslash or any non-ASCII
    // byte is refused: "1.2-beta" passes, "1/2" does not.
    for (const char c : text) {
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                             (c >= 'a' && c <= 'z') || c == '.' || c == '_' || c == '+' || c == '-';
        if (!allowed) {
            return "only letters, digits and . _ + - are allowed";
        }
    }
    return std::nullopt;
}

} // namespace

bool isUpdateURL(std::string_view text) {
    const auto parts = UrlParts::parse(text);
    if (!parts || !parts->host) {
        return false;
    }
    // A URL without a host is refused first. Plain http needs the host to be one of the three
    // loopback names exactly as written.
    return parts->scheme == "https" || (parts->scheme == "http" && isLoopbackHost(*parts->host));
}

bool isPlainHttpURL(std::string_view text) {
    const auto parts = UrlParts::parse(text);
    // Only the scheme is read; no host is needed here.
    return parts && parts->scheme == "http";
}

bool isReleaseName(std::string_view text) {
    return !releaseNameFault(text);
}

Expected<Update, std::string> decodeUpdateFeed(std::string_view bytes) {
    if (!unicode::isValidUtf8(bytes)) {
        return unexpected(std::string(update_messages::feedEncoding));
    }
    // The shared parse refuses an escaped lone surrogate, which would decode to bytes that are
    // not UTF-8.
    json::Document document;
    if (const auto error = json::parseDocument(document, bytes)) {
        return unexpected("The update feed could not be read: " + *error);
    }
    Update update;
    try {
        using namespace json;
        const Path root;
        const Value& feed = requireObject(document, root);
        const auto text = [&](std::string_view key) {
            return readString(requiredMember(feed, root, key), root.child(key));
        };
        update.version = text("version");
        update.build = text("build");
        update.downloadURL = text("downloadURL");
        update.minimumSystemVersion =
            readOptional(feed, root, "minMacOS", readString).value_or("14.0");
        update.releaseNotes = readOptional(feed, root, "releaseNotes", readString);
    } catch (const json::DecodeFailure& failure) {
        return unexpected("The update feed could not be read: " + failure.message + ".");
    }
    const std::pair<const char*, const std::string*> names[] = {{"version", &update.version},
                                                                {"build", &update.build}};
    // Version is checked before build, so a feed where both are bad reports the version.
    for (const auto& [key, text] : names) {
        if (const auto fault = releaseNameFault(*text)) {
            return unexpected("The update feed could not be read: " + std::string(key) + ": " +
                              *fault + ".");
        }
    }
    if (!isUpdateURL(update.downloadURL)) {
        return unexpected(std::string(update_messages::downloadURL));
    }
    // For example, version "1.4" and build "210" give the id "1.4-210".
    update.id = update.version + "-" + update.build;
    return update;
}

} // namespace penwright
