#include "update/UpdateFeed.hpp"

#include "fields/UrlParts.hpp"
#include "model/UnicodeText.hpp"
#include "model/json/JsonReader.hpp"
#include "update/UpdateMessages.hpp"

namespace penwright {

bool isUpdateURL(std::string_view text) {
    const auto parts = UrlParts::parse(text);
    return parts && (parts->scheme == "http" || parts->scheme == "https") && parts->host;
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
    if (!isUpdateURL(update.downloadURL)) {
        return unexpected(std::string(update_messages::downloadURL));
    }
    update.id = update.version + "-" + update.build;
    return update;
}

} // namespace penwright
