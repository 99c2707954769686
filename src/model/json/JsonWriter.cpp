#include "model/json/JsonWriter.hpp"

#include "model/Base64.hpp"

#include <charconv>
#include <cmath>

namespace penwright::json {

void writeKey(Writer& writer, std::string_view key) {
    writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
}

void writeString(Writer& writer, std::string_view text) {
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

void writeStringOrNull(Writer& writer, const std::optional<std::string>& text) {
    if (text) {
        writeString(writer, *text);
    } else {
        writer.Null();
    }
}

void writeInstant(Writer& writer, Instant instant) {
    double seconds = instant.secondsSinceReferenceDate;
    if (!std::isfinite(seconds)) {
        seconds = 0; // JSON has no spelling for these; never produced by reading a vault
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    writer.RawValue(buffer, static_cast<std::size_t>(result.ptr - buffer), rapidjson::kNumberType);
}

void writeUuid(Writer& writer, const Uuid& id) {
    const std::string text = id.string();
    writeString(writer, text);
}

void writeBase64(Writer& writer, const std::vector<std::uint8_t>& bytes) {
    const std::string text = base64::encode(bytes);
    writeString(writer, text);
}

} // namespace penwright::json
