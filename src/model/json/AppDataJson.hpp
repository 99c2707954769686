#pragma once

#include "model/AppData.hpp"
#include "model/Expected.hpp"
#include "model/json/DecodingError.hpp"
#include "model/json/WipingAllocator.hpp"

#include <span>
#include <string>
#include <string_view>

// The JSON form of AppData: compact, object keys in sorted order, instants as seconds since
// 2001-01-01 UTC, upper-case UUIDs, Base64 data, FieldType-keyed maps as alternating arrays.
namespace penwright::json {

std::string encodeAppData(const AppData& data);
// The same text appended to `out`, reserved ahead so that it is written once (the vault's
// plaintext: no stray copy is left behind by a growing buffer).
void encodeAppData(const AppData& data, StringBuffer& out);

// One clipboard entry in the same stored form.
std::string encodeClipboardEntry(const ClipboardEntry& entry);

// Strict except for ClipboardEntry and AppSettings, whose missing keys take defaults
// (`readingTime` is the createdAt of an entry stored without one). No partial records.
Expected<AppData, DecodingError> decodeAppData(std::string_view text, Instant readingTime);
// The same, parsing in place: `text` is changed (its strings are unescaped where they lie) and
// must be followed by a zero byte, text[text.size()] == '\0'.
Expected<AppData, DecodingError> decodeAppDataInPlace(std::span<char> text, Instant readingTime);

} // namespace penwright::json
