#include "update/UpdateFeed.hpp"

#include "fields/UrlParts.hpp"
#include "model/json/JsonReader.hpp"
#include "update/UpdateMessages.hpp"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace penwright {

bool isUpdateURL(std::string_view text) {
    const auto parts = UrlParts::parse(text);
    return parts && (parts->scheme == "http" || parts->scheme == "https") && parts->host;
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07u;
        } else {
            return false;
        }
        if (bytes.size() - i < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                return false;
            }
            value = (value << 6) | (next & 0x3Fu);
        }
        const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
        if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

Expected<Update, std::string> decodeUpdateFeed(std::string_view bytes) {
    if (!isValidUtf8(bytes)) {
        return unexpected(std::string(update_messages::feedEncoding));
    }
    json::Document document;
    document.Parse(bytes.data(), bytes.size());
    if (document.HasParseError()) {
        return unexpected("The update feed is not valid JSON (offset " +
                          std::to_string(document.GetErrorOffset()) + ": " +
                          rapidjson::GetParseError_En(document.GetParseError()) + ").");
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
