#pragma once

#include "model/Instant.hpp"
#include "model/Uuid.hpp"
#include "model/json/WipingAllocator.hpp"

#include <cstdint>
#include <optional>
#include <rapidjson/writer.h>
#include <string>
#include <string_view>
#include <vector>

// Writing helpers for the stored JSON form. Callers emit object keys in sorted (byte) order.
namespace penwright::json {

using Writer = rapidjson::Writer<StringBuffer>;

void writeKey(Writer& writer, std::string_view key);
void writeString(Writer& writer, std::string_view text);
// The text, or null when absent.
void writeStringOrNull(Writer& writer, const std::optional<std::string>& text);
// Shortest text that reads back to the identical double.
void writeInstant(Writer& writer, Instant instant);
void writeUuid(Writer& writer, const Uuid& id);
void writeBase64(Writer& writer, const std::vector<std::uint8_t>& bytes);

} // namespace penwright::json
