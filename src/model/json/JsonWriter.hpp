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

// RapidJSON's writer whose strings are written in runs: the vault's plaintext is mostly long
// texts with nothing to escape, which RapidJSON copies a byte at a time.
class Writer : public rapidjson::Writer<StringBuffer> {
    using Base = rapidjson::Writer<StringBuffer>;

public:
    using Base::Base;

    // The same bytes as String(): '"', '\\' and control characters escaped, everything else
    // (UTF-8 included) as it is.
    void string(std::string_view text);
};

void writeKey(Writer& writer, std::string_view key);
void writeString(Writer& writer, std::string_view text);
// The text, or null when absent.
void writeStringOrNull(Writer& writer, const std::optional<std::string>& text);
// Shortest text that reads back to the identical double.
void writeInstant(Writer& writer, Instant instant);
void writeUuid(Writer& writer, const Uuid& id);
void writeBase64(Writer& writer, const std::vector<std::uint8_t>& bytes);

} // namespace penwright::json
