#pragma once

#include "model/EnumCases.hpp"
#include "model/Instant.hpp"
#include "model/Uuid.hpp"
#include "model/json/WipingAllocator.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <rapidjson/document.h>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Strict readers for parsed JSON values. A failure throws DecodeFailure naming the path of the
// offending value; the public decoders catch it and turn it into a DecodingError.
namespace penwright::json {

struct DecodeFailure {
    std::string message;
};

// Where a value sits in the document; rendered only when something fails.
struct Path {
    const Path* parent = nullptr;
    std::string_view key; // empty for an array element
    std::size_t index = 0;

    Path child(std::string_view name) const { return Path{this, name, 0}; }
    Path element(std::size_t position) const { return Path{this, {}, position}; }
    std::string render() const;
};

[[noreturn]] void fail(const Path& path, std::string_view problem);

// The deepest nesting of arrays and objects a document may have; anything we read needs a
// handful of levels.
inline constexpr std::size_t maxNestingDepth = 128;

// Parses `text` into `document`; on a syntax error returns its message ("invalid JSON at offset
// N: …"). UTF-8 is validated and numbers are read exactly, as RapidJSON's full-precision mode
// reads them, but by std::from_chars: that mode in RapidJSON 1.1.0 computes clz(0), which is
// undefined, on a zero with a large exponent ("0e60"). Nesting deeper than maxNestingDepth is a
// syntax error.
std::optional<std::string> parseDocument(Document& document, std::string_view text);
// The same, in place: the document's strings are unescaped inside `text` and point there, so
// `text` must outlive the document; text[text.size()] must be '\0'.
std::optional<std::string> parseDocumentInPlace(Document& document, std::span<char> text);

const Value& requireObject(const Value& value, const Path& path);
const Value& requireArray(const Value& value, const Path& path);

// The member `key` of an object; a missing key fails.
const Value& requiredMember(const Value& object, const Path& path, std::string_view key);
// The member `key`, or null when it is missing or JSON null.
const Value* optionalMember(const Value& object, std::string_view key);

std::string readString(const Value& value, const Path& path);
bool readBool(const Value& value, const Path& path);
std::int64_t readInteger(const Value& value, const Path& path);
Instant readInstant(const Value& value, const Path& path);
Uuid readUuid(const Value& value, const Path& path);
std::vector<std::uint8_t> readBase64(const Value& value, const Path& path);

// The string in place, valid while the document is.
std::string_view readStringView(const Value& value, const Path& path);

template <class E>
E readEnum(const Value& value, const Path& path) {
    const std::string_view raw = readStringView(value, path);
    if (auto parsed = enumFromRawValue<E>(raw)) {
        return *parsed;
    }
    fail(path,
         "unknown " + std::string(EnumCases<E>::typeName) + " value \"" + std::string(raw) + "\"");
}

// Reads member `key` with `reader` when present; absent otherwise.
template <class Reader>
auto readOptional(const Value& object, const Path& path, std::string_view key, Reader reader)
    -> std::optional<decltype(reader(object, path))> {
    if (const Value* member = optionalMember(object, key)) {
        return reader(*member, path.child(key));
    }
    return std::nullopt;
}

} // namespace penwright::json
