#pragma once

#include "fill/ClipboardCandidate.hpp"
#include "model/Expected.hpp"
#include "model/json/DecodingError.hpp"
#include "model/json/JsonReader.hpp"
#include "model/json/JsonWriter.hpp"

#include <string>
#include <string_view>

// The JSON object form of ClipboardCandidate: keys "createdAt", "fieldType", "id", "value",
// all required, with the same value encodings as the vault.
namespace penwright::json {

void writeClipboardCandidate(Writer& writer, const ClipboardCandidate& candidate);
// Throws DecodeFailure like the other readers, for use inside a larger document.
ClipboardCandidate readClipboardCandidate(const Value& value, const Path& path);

std::string encodeClipboardCandidate(const ClipboardCandidate& candidate);
Expected<ClipboardCandidate, DecodingError> decodeClipboardCandidate(std::string_view text);

} // namespace penwright::json
